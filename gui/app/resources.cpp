#include "app/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must name the resource outside any namespace.
static void RegisterKelvoraResources() { Q_INIT_RESOURCE(kelvora); }

namespace kelvora {

void EnsureResources() {
  static const bool registered = (RegisterKelvoraResources(), true);
  (void)registered;
}

}  // namespace kelvora
