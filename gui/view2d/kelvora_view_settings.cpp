// The 2D view's setup commands: the tool, the loading position, the light and the texture.
// Each dialog works on copies; the document and the picture change only on OK.

#include "app/kelvora_app.h"
#include "dialogs/light_setup_dialog.h"
#include "dialogs/loading_position_dialog.h"
#include "dialogs/texture_setup_dialog.h"
#include "dialogs/tool_setup_dialog.h"
#include "setup/light_setup.h"
#include "setup/texture_setup.h"
#include "view2d/kelvora_view.h"

namespace kelvora {

void CKelvoraView::ToolSetup() {
  if (!app_.idle()) return;
  CToolSetupDialog dialog(ToolSetupOf(doc_.data().profile), app_.useInch(), store_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The footprint and the tool marker follow; the picture does not change.
  session_.ApplyToolSetup(dialog.values());
  Invalidate();
}

void CKelvoraView::WorkpieceLoadingPosition() {
  if (!app_.idle()) return;
  const CuttingProfile& profile = doc_.data().profile;
  CLoadingPositionDialog dialog({profile.originX, profile.originY}, app_.useInch(), store_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  doc_.SetOrigin(dialog.values().x, dialog.values().y, profile.originZ);
  // The tool path drawn over the plan view moves with the origin.
  overlayStale_ = true;
  if (toolPathShown()) Invalidate();
}

void CKelvoraView::LightSourceSetup() {
  if (!app_.idle()) return;
  CLightSetupDialog dialog(LightSetupOf(doc_.data()), this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (ApplyLightSetup(doc_, dialog.values())) Redraw();
}

void CKelvoraView::TextureSetup() {
  if (!app_.idle()) return;
  CTextureSetupDialog dialog(doc_.data(), store_, prompts_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (ApplyTextureSetup(doc_, dialog.TakeResult())) Redraw();
  // "Texture Mapping" is offered while a picture exists.
  emit CommandStatesChanged();
}

}  // namespace kelvora
