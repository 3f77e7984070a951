#pragma once
// What the 2D view asks of the window around it: the caption, the zoom and coordinate panes,
// the rotation buttons and the blinking Start/Resume reminder. The main frame implements it;
// a view without a frame (a test, a benchmark) uses the silent one.

#include <string>

#include "render2d/pointer_readout.h"

namespace kelvora {

class ViewFrame {
 public:
  virtual ~ViewFrame() = default;
  virtual void SetTitleText(const std::string& text) = 0;
  virtual void SetZoomText(int zoom) = 0;
  virtual void SetCoordinates(const PointerPosition& position) = 0;
  virtual void ClearCoordinates() = 0;
  virtual void EnableRotationButtons(bool enabled) = 0;
  virtual void SetBlinking(bool on) = 0;
  // What a run that has ended leaves to say in the status bar (empty: nothing, "Ready").
  virtual void ShowRunNotice(const std::string& /*text*/) {}
  // The workpiece is back before the tool path (Redo, a new zoom, another document): the last
  // run's notice and cutting time say nothing about it any more.
  virtual void ClearRunFigures() {}
  // The Measure mode's figures or prompt in the status bar; empty: the mode has ended.
  virtual void ShowMeasurement(const std::string& /*text*/) {}
  // The elapsed-time pane during a run paced at machine speed.
  virtual void ShowMachineTime(const std::string& /*text*/) {}
  // The 2D view's display scale has changed ("View scale 150%"), said for a moment.
  virtual void ShowViewScale(const std::string& /*text*/) {}
};

class SilentViewFrame : public ViewFrame {
 public:
  void SetTitleText(const std::string& text) override { title = text; }
  void SetZoomText(int) override {}
  void SetCoordinates(const PointerPosition&) override {}
  void ClearCoordinates() override {}
  void EnableRotationButtons(bool) override {}
  void SetBlinking(bool on) override { blinking = on; }
  void ShowRunNotice(const std::string& text) override { notice = text; }
  void ClearRunFigures() override { notice.clear(); }
  void ShowMeasurement(const std::string& text) override { measurement = text; }
  std::string title;
  std::string measurement;
  std::string notice;
  bool blinking = false;
};

}  // namespace kelvora
