// A dialog controller for a filter whose dialog has none of the tonal panes (no histogram, alerts,
// dropper or ranges): its plain controls move through the rows' tags, the frame's preview and
// estimate switches and, where the record has them, the preview mode and the selected tab; the
// filter writes only its own rules.
#pragma once

#include <cstdint>

#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/ParameterRowsDialog.h"

namespace tonal_dialog {

struct PlainDialogLayout {
  const char* nib;
  const char* aboutName;
  int32_t flags = kFlagInitBuffers;
};

} // namespace tonal_dialog

template <const tonal_dialog::PlainDialogLayout& Layout, const auto& Rows>
class RowsControllerFor : public PGUIControllerC {
public:
  QString nibName() override { return QString::fromLatin1(Layout.nib); }
  QString pluginAboutName() override { return QString::fromLatin1(Layout.aboutName); }
  int32_t flags() override { return Layout.flags; }

  void getParameters(Parameters* p) override {
    getFrameState(p);
    getOwnParameters(p);
  }

  void setParameters(Parameters* p) override {
    setDrawing(false);
    setFrameState(p);
    setOwnParameters(*p);
    setDrawing(true);
  }

protected:
  virtual void getOwnParameters(Parameters*) {}
  // After the plain controls, before drawing is turned on again: the enabling rules.
  virtual void setOwnParameters(const Parameters&) {}

private:
  // Templates, so that a record without a preview mode or a tab compiles.
  template <class P>
  void getFrameState(P* p) {
    GetPlainControls(*this, Rows, p);
    if constexpr (requires { p->previewMode; }) {
      if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
    }
    if (updatingCB()) p->liveUpdate = Boolean(ControlValue::Int(updatingCB()) != 0);
    if (estimateCB()) p->estimateTime = Boolean(ControlValue::Int(estimateCB()) == 1);
    if constexpr (requires { p->tabIndex; }) {
      if (tabView1()) p->tabIndex = tabView1()->currentIndex();
    }
  }

  template <class P>
  void setFrameState(const P* p) {
    SetPlainControls(*this, Rows, p);
    if constexpr (requires { p->previewMode; }) {
      if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
    }
    if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
    if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);
    if constexpr (requires { p->tabIndex; }) {
      if (tabView1()) tabView1()->setCurrentIndex(p->tabIndex);
    }
  }
};
