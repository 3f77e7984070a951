// The 3D view's setup commands: the light and the texture. Each dialog works on copies; the
// picture is drawn again only when the document took a change on OK.

#include "app/kelvora_app.h"
#include "dialogs/light_setup_dialog.h"
#include "dialogs/texture_setup_dialog.h"
#include "setup/light_setup.h"
#include "setup/texture_setup.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {

void CKelvora3DView::LightSourceSetup() {
  if (!app_.idle()) return;
  CLightSetupDialog dialog(LightSetupOf(doc_.data()), this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (ApplyLightSetup(doc_, dialog.values())) RedrawAfterChange();
}

void CKelvora3DView::TextureSetup() {
  if (!app_.idle()) return;
  CTextureSetupDialog dialog(doc_.data(), store_, prompts_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (ApplyTextureSetup(doc_, dialog.TakeResult())) RedrawAfterChange();
  // "Texture Mapping" is offered while a picture exists.
  emit CommandStatesChanged();
}

}  // namespace kelvora
