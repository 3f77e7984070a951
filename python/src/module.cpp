// The compiled half of the Python module kelvora: HeadlessSimulation as `_Simulation`, its
// failures as kelvora's exceptions, and the picture and heights as NumPy arrays. The Python
// half (kelvora/__init__.py) gives it its Python shape. The interpreter lock is released
// while a simulation cuts or draws; one simulation runs one operation at a time.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cstring>
#include <span>

#include "doc/file_errors.h"
#include "doc/option_words.h"
#include "doc/usable_processors.h"
#include "headless_simulation.h"
#include "sim/tool_assembly.h"

namespace py = pybind11;

namespace kelvora::python {
namespace {

// The run's progress and stop requests from Python: Ctrl-C (a pending signal) and a callback
// that returns False stop the run after the current move. Python is asked at most every
// 50 ms, since each question takes the interpreter lock.
class PythonProgress final : public RunObserver {
 public:
  // The callback may be None, in which case only signals can stop the run. The bindings build the
  // observer before they release the interpreter lock.
  explicit PythonProgress(py::object callback) : callback_(std::move(callback)) {}
  // Dropping a Python reference needs the lock. The member is emptied here, while the lock is
  // held, because its own destructor runs after this body, when the lock may be gone again.
  ~PythonProgress() override {
    py::gil_scoped_acquire gil;
    callback_ = py::object();
  }

  // The range is kept so that CheckStopRequest can turn a position into a fraction: with low 10,
  // high 60 and position 35 the callback gets 25 / 50 = 0.5. Starting at low makes the fraction
  // begin at 0.
  int BeginProgress(std::string_view, int low, int high, int, int) override {
    low_ = low;
    high_ = high;
    position_ = low;
    return 1;
  }
  // Just a stored number, so a step costs no interpreter lock; Python hears of it at the next
  // question that CheckStopRequest lets through.
  void StepProgress(int position) override { position_ = position; }
  int CheckStopRequest() override {
    // A stop is final. Python is not asked again after it, so a stored exception can't be
    // overwritten by a later one.
    if (stop_) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastAsked_ < std::chrono::milliseconds(50)) return 0;
    // Noted before the callback runs, so the 50 ms count from the start of a question. After a
    // callback that takes 200 ms, the next check asks again at once.
    lastAsked_ = now;
    // The bindings run the simulation with the lock released, and the calls below use Python
    // objects, so it is taken back for the length of this question.
    py::gil_scoped_acquire gil;
    try {
      // This call runs the pending Python signal handlers, and a nonzero result means one raised,
      // as Ctrl-C does with KeyboardInterrupt. Python runs such handlers on its main thread only,
      // so a run on another thread is not stopped by Ctrl-C here.
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      if (callback_ && !callback_.is_none()) {
        // An empty range, as before the first BeginProgress, reports 0.0 instead of dividing by
        // zero.
        const double done = high_ > low_ ? static_cast<double>(position_ - low_) / (high_ - low_) : 0.0;
        const py::object answer = callback_(done);
        // The test is for the object False itself. A callback that returns nothing gives None and
        // the run goes on, as it does for 0 or an empty string.
        if (answer.ptr() == Py_False) stop_ = true;
      }
    } catch (py::error_already_set& error) {
      // Held back here rather than thrown through the running simulation. The run sees an ordinary
      // stop request, and RaiseIfFailed throws the exception once the run has returned.
      error_ = std::make_unique<py::error_already_set>(std::move(error));
      stop_ = true;
    }
    return stop_ ? 1 : 0;
  }
  void EndProgress() override {}
  void SetElapsedTime(int) override {}
  void SetBusy(bool) override {}

  // With the lock held: the callback's or the signal handler's exception, if there was one.
  void RaiseIfFailed() {
    // A stop asked for by returning False leaves no exception, so nothing is thrown then and the
    // caller goes on to its normal result.
    if (!error_) return;
    // Moved out and cleared before the throw, so the exception is raised once and the observer no
    // longer owns it.
    py::error_already_set error = std::move(*error_);
    error_.reset();
    throw error;
  }

 private:
  py::object callback_;
  int low_ = 0, high_ = 0, position_ = 0;
  // Never set back to false, so an observer serves one run; each binding that needs one makes its
  // own.
  bool stop_ = false;
  // Starts at the clock's zero, so the first check is not held back by an earlier question.
  std::chrono::steady_clock::time_point lastAsked_{};
  std::unique_ptr<py::error_already_set> error_;
};

// Used by cut, estimate and trace. It reads a Python bytes object, so it must run before the lock
// is released. Fields it doesn't set, such as stopAtLine and maxMoves, keep the defaults of
// CutRequest unless the caller fills them in, as cut does.
CutRequest MakeRequest(std::optional<std::string> path, std::optional<py::bytes> data, std::string name,
                       std::optional<int32_t> gcodeReader, std::optional<std::vector<std::string>> subroutineFolders) {
  CutRequest request;
  request.subroutineFolders = std::move(subroutineFolders);
  request.path = std::move(path);
  if (data) {
    // The copy goes by length, so zero bytes inside the data are kept. The request then owns its
    // bytes and can be read without the lock.
    const std::string bytes = *data;
    request.bytes = std::vector<char>(bytes.begin(), bytes.end());
  }
  request.name = std::move(name);
  request.gcodeReader = gcodeReader;
  return request;
}

kelvora::CameraRequest Camera(std::optional<int32_t> elevation, std::optional<int32_t> azimuth,
                              std::optional<float> zoom, std::optional<std::array<int32_t, 2>> size, bool fit) {
  kelvora::CameraRequest camera;
  camera.elevation = elevation;
  camera.azimuth = azimuth;
  camera.viewZoom = zoom;
  // The size is not optional in the camera request, so without one from Python the default of
  // CameraRequest stays. The other values are passed on as absent and are not replaced here.
  if (size) camera.size = *size;
  camera.fitToScreen = fit;
  return camera;
}

// Keeps the order and any duplicates of the names; an empty list gives an empty result. The first
// unknown name ends it with a ValueError, before the callers have held the simulation.
std::vector<kelvora::CheckKind> CheckKindsOf(const std::vector<std::string>& names) {
  std::vector<kelvora::CheckKind> kinds;
  for (const std::string& name : names) {
    const std::optional<kelvora::CheckKind> kind = kelvora::CheckKindNamed(name);
    if (!kind) throw py::value_error("not a check kind: " + name);
    kinds.push_back(*kind);
  }
  return kinds;
}

// The checks' set-up of Python's Checks (checked there already, as kelvora-cli checks its options).
kelvora::RunChecksSetup ChecksOf(const py::object& checks) {
  kelvora::RunChecksSetup setup;
  // Python's None means no set-up was given, and the defaults of RunChecksSetup stand.
  if (checks.is_none()) return setup;
  // The casts to optional turn None into an absent value, so a length that wasn't given stays
  // apart from a length of 0.
  setup.assembly.fluteLength = checks.attr("flute_length_mm").cast<std::optional<float>>();
  setup.assembly.shankDiameter = checks.attr("shank_diameter_mm").cast<std::optional<float>>();
  setup.assembly.stickOut = checks.attr("stick_out_mm").cast<std::optional<float>>();
  if (const auto holder = checks.attr("holder").cast<std::optional<std::string>>()) {
    const kelvora::HolderRead read = kelvora::ReadHolderText(*holder);
    // The kind is the name of a class in kelvora._errors, which the exception translator looks up.
    // There is no line number to give, so that field stays absent.
    if (!read.ok) throw Failure{"SetupError", "holder: " + read.message, std::nullopt, {}, {}};
    setup.assembly.holder = read.holder;
  }
  // Each box must come as exactly six numbers, or the cast fails. They are handed on in the order
  // Python gave them.
  for (const auto& box : checks.attr("fixtures").cast<std::vector<std::array<float, 6>>>()) {
    setup.fixtures.push_back(kelvora::MakeFixtureBox(box[0], box[1], box[2], box[3], box[4], box[5]));
  }
  setup.travel = checks.attr("travel_mm").cast<std::optional<std::array<float, 3>>>();
  setup.table = checks.attr("table").cast<bool>();
  return setup;
}

// Shared by both ways of making a simulation. It reads attributes of the Python object checks, so
// the lock must be held, and a bad holder text fails here before a simulation exists.
kelvora::python::StartRequest Start(std::optional<std::string> settings, bool lenient,
                                    std::vector<std::string> subroutineFolders, std::optional<std::string> texture,
                                    std::optional<int32_t> textureFlags, bool colorSurface, const py::object& checks) {
  kelvora::python::StartRequest start;
  start.checks = ChecksOf(checks);
  start.colorSurface = colorSurface;
  start.settingsPath = std::move(settings);
  start.lenient = lenient;
  start.subroutineFolders = std::move(subroutineFolders);
  start.texture = std::move(texture);
  start.textureFlags = textureFlags;
  return start;
}

kelvora::python::PictureRequest Shown(bool depthColors, bool overlayChecks, bool overlayRapidCuts, bool overlayPath,
                                      std::optional<int32_t> threads) {
  // The values are matched to the fields of PictureRequest by position. Four of them are bools, so
  // a swapped pair would still compile and show the wrong overlay.
  return {depthColors, overlayChecks, overlayRapidCuts, overlayPath, threads};
}

// The picture rows top-down as red, green, blue: the order NumPy, Pillow and matplotlib take.
py::array_t<uint8_t> RgbArray(const PixelBuffer& picture) {
  // Allocates a NumPy array, so the lock must be held. The array owns its memory and stays valid
  // when the simulation draws its next picture.
  py::array_t<uint8_t> rgb(
      {static_cast<py::ssize_t>(picture.height), static_cast<py::ssize_t>(picture.width), py::ssize_t{3}});
  uint8_t* out = rgb.mutable_data();
  for (int32_t row = 0; row < picture.height; ++row) {
    // The buffer holds its bottom row first: with a height of 480, output row 0 is read from
    // buffer row 479. Steps go by stride, so rows may be longer than 3 * width bytes, and the
    // offset is computed in size_t so that a large picture can't overflow 32 bits.
    const uint8_t* in = picture.bytes.data() + static_cast<size_t>(picture.height - 1 - row) * picture.stride;
    for (int32_t x = 0; x < picture.width; ++x, out += 3) {
      // The buffer stores blue, green, red, so the first and third bytes change places.
      out[0] = in[3 * x + 2];
      out[1] = in[3 * x + 1];
      out[2] = in[3 * x];
    }
  }
  return rgb;
}

}  // namespace
}  // namespace kelvora::python

using kelvora::python::Camera;
using kelvora::python::CutRequest;
using kelvora::python::Failure;
using kelvora::python::HeadlessSimulation;
using kelvora::python::MakeRequest;
using kelvora::python::PythonProgress;
using kelvora::python::Shown;
using kelvora::python::Start;

PYBIND11_MODULE(_kelvora, m) {
  m.doc() = "Kelvora's simulator core; use the package kelvora, not this module.";

  // The words of kelvora-cli's --tool, --view and --gcode, and what they stand for.
  const auto words = [](std::span<const kelvora::NamedValue> choices) {
    // Maps each word to its number; if a word came twice, the later value would win.
    py::dict table;
    for (const kelvora::NamedValue& choice : choices) table[choice.name] = choice.value;
    return table;
  };
  m.attr("TOOL_KINDS") = words(kelvora::kToolKindNames);
  m.attr("VIEWS") = words(kelvora::kViewNames);
  m.attr("GCODE_READERS") = words(kelvora::kGcodeReaderNames);
  py::set views3D;
  for (const kelvora::NamedValue& view : kelvora::kViewNames) {
    // The set holds the view numbers, not the words, so it is to be tested with the values of
    // VIEWS.
    if (kelvora::Is3DView(view.value)) views3D.add(view.value);
  }
  m.attr("VIEWS_3D") = views3D;
  // The checks' kinds in the order of the report and the batch summary's columns.
  py::list checkKinds;
  for (const kelvora::CheckKind kind : kelvora::kCheckKinds) checkKinds.append(kelvora::CheckKindName(kind));
  m.attr("CHECK_KINDS") = py::tuple(checkKinds);

  m.def(
      "unreadable_file",
      [](const std::string& path) {
        const kelvora::Result readable = kelvora::CheckReadableFile(path);
        // The reason is returned as text and not raised. It describes the file at this moment, and
        // a later open can still fail.
        return readable.ok ? std::string() : readable.message;
      },
      py::arg("path"), "\"\" when the file opens for reading, else Kelvora's message for why not.");

  m.def(
      "usable_processors", [] { return kelvora::UsableProcessors(); },
      "The processors this process may use (affinity and CPU quota), as kelvora-cli counts them.");

  // Turns a Failure into the Python exception it names. Exceptions of other types leave the try
  // block uncaught, and pybind11 passes them to its other translators, which is how a
  // py::value_error becomes a ValueError.
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const Failure& failure) {
      const py::object errors = py::module_::import("kelvora._errors");
      // The kind must be the exact name of a class in kelvora._errors, such as SetupError. A new
      // kind therefore needs a class there, or this lookup itself raises an AttributeError.
      const py::object kind = errors.attr(failure.kind);
      const py::object error = kind(failure.message);
      // Set only when there is a line, and likewise the report below, so Python code can't count
      // on this translator for either. The reason is always set and falls back to the whole
      // message.
      if (failure.line) error.attr("line") = *failure.line;
      if (!failure.report.empty()) error.attr("_report") = failure.report;
      error.attr("reason") = failure.reason.empty() ? failure.message : failure.reason;
      // The finished instance is handed over, not just the class and a text, so that the
      // attributes set above reach the except clause.
      PyErr_SetObject(kind.ptr(), error.ptr());
    }
  });

  py::class_<HeadlessSimulation>(m, "_Simulation")
      .def(py::init([](std::optional<std::array<float, 3>> size, std::optional<int32_t> resolution,
                       std::optional<int32_t> scale, std::optional<std::array<float, 3>> origin, bool zSmoothing,
                       std::optional<int32_t> toolKind, std::optional<float> diameter, std::optional<float> tipDiameter,
                       std::optional<float> tipAngle, std::optional<std::string> profile,
                       std::optional<std::string> toolTable, bool lenient, std::optional<std::string> settings,
                       std::vector<std::string> subroutineFolders, std::optional<std::string> texture,
                       std::optional<int32_t> textureFlags, bool colorSurface, py::object checks) {
             kelvora::SetupRequest setup;
             setup.workpieceSize = size;
             setup.resolution = resolution;
             setup.scale = scale;
             setup.origin = origin;
             setup.zSmoothing = zSmoothing;
             setup.toolKind = toolKind;
             setup.toolDiameter = diameter;
             setup.tipDiameter = tipDiameter;
             setup.tipAngle = tipAngle;
             setup.toolProfile = std::move(profile);
             // The lock stays held during construction, as Start reads the Python object checks.
             // The unique_ptr passes the simulation to pybind11, which deletes it with its Python
             // object.
             return std::make_unique<HeadlessSimulation>(
                 setup, toolTable,
                 Start(std::move(settings), lenient, std::move(subroutineFolders), std::move(texture), textureFlags,
                       colorSurface, checks));
           }),
           py::arg("size"), py::arg("resolution"), py::arg("scale"), py::arg("origin"), py::arg("z_smoothing"),
           py::arg("tool_kind"), py::arg("diameter"), py::arg("tip_diameter"), py::arg("tip_angle"), py::arg("profile"),
           py::arg("tool_table"), py::arg("lenient"), py::arg("settings"), py::arg("subroutine_path"),
           py::arg("texture"), py::arg("texture_flags"), py::arg("color_surface"), py::arg("checks"))
      .def_static(
          "open",
          [](const std::string& path, bool lenient, std::optional<std::string> settings,
             std::vector<std::string> subroutineFolders, std::optional<std::string> texture,
             std::optional<int32_t> textureFlags, bool colorSurface, py::object checks) {
            // Uses the constructor that takes a path in place of a set-up and tool table; the
            // start options go through the same Start call.
            return std::make_unique<HeadlessSimulation>(path, Start(std::move(settings), lenient,
                                                                    std::move(subroutineFolders), std::move(texture),
                                                                    textureFlags, colorSurface, checks));
          },
          py::arg("path"), py::arg("lenient"), py::arg("settings"), py::arg("subroutine_path"), py::arg("texture"),
          py::arg("texture_flags"), py::arg("color_surface"), py::arg("checks"))
      .def_property_readonly("start_notices", &HeadlessSimulation::startNotices)
      .def(
          "checks",
          [](HeadlessSimulation& sim, const std::string& kind) {
            // An unknown kind is no error here, unlike in fail_on_problem and fail_on_found: the
            // answer is false, and Checks is not called.
            const std::optional<kelvora::CheckKind> named = kelvora::CheckKindNamed(kind);
            // The lock is released before the hold is taken, and this order matters in each
            // binding. A run on another thread needs the lock to ask Python for progress, so
            // waiting for its simulation with the lock kept could leave both threads stuck. On
            // return the hold ends first, then the lock comes back.
            py::gil_scoped_release released;
            const HeadlessSimulation::Hold busy(sim);
            return named && sim.Checks(*named);
          },
          py::arg("kind"))
      .def(
          "fail_on_problem",
          [](HeadlessSimulation& sim, const std::vector<std::string>& kinds) {
            // Done while the lock is held and before the simulation is, so a wrong name raises
            // without waiting for a running cut.
            const std::vector<kelvora::CheckKind> checked = kelvora::python::CheckKindsOf(kinds);
            py::gil_scoped_release released;
            const HeadlessSimulation::Hold busy(sim);
            return sim.FailOnProblem(checked);
          },
          py::arg("kinds"))
      .def(
          "fail_on_found",
          [](HeadlessSimulation& sim, const std::vector<std::string>& kinds) {
            const std::vector<kelvora::CheckKind> checked = kelvora::python::CheckKindsOf(kinds);
            py::gil_scoped_release released;
            const HeadlessSimulation::Hold busy(sim);
            // The result is a plain C++ value; pybind11 converts it for Python after this function
            // has returned and the lock is held again.
            return sim.FailOnFound(checked);
          },
          py::arg("kinds"))
      .def(
          "cut",
          [](HeadlessSimulation& sim, std::optional<std::string> path, std::optional<py::bytes> data, std::string name,
             std::optional<int32_t> gcodeReader, std::optional<int32_t> stopAtLine, std::optional<int32_t> threads,
             bool redo, py::object progress, std::optional<std::vector<std::string>> subroutineFolders,
             bool accounting, std::optional<int64_t> maxMoves) {
            // Program bytes are copied into the request here, so the cut doesn't depend on the
            // Python object they came from.
            CutRequest request =
                MakeRequest(std::move(path), std::move(data), std::move(name), gcodeReader, std::move(subroutineFolders));
            request.stopAtLine = stopAtLine;
            request.threads = threads;
            request.redo = redo;
            request.accounting = accounting;
            request.maxMoves = maxMoves;
            // Made outside the block below, so that it outlives the run and its stored exception
            // can be raised when the lock is back.
            PythonProgress observer(std::move(progress));
            std::string report;
            {
              py::gil_scoped_release released;
              const HeadlessSimulation::Hold busy(sim);
              // If Cut throws, the block ends the hold and retakes the lock on the way out, and
              // RaiseIfFailed is not reached: the failure of the cut then comes before a stored
              // callback exception.
              report = sim.Cut(request, observer);
            }
            // Needs the lock, hence after the block. An exception from the callback or a signal
            // handler replaces the report, while a callback that returned False still gets the
            // report of the shortened run.
            observer.RaiseIfFailed();
            return py::make_tuple(report, sim.notices());
          },
          py::arg("path"), py::arg("data"), py::arg("name"), py::arg("gcode_reader"), py::arg("stop_at_line"),
          py::arg("threads"), py::arg("redo"), py::arg("progress"), py::arg("subroutine_path"),
          py::arg("accounting"), py::arg("max_moves"))
      .def(
          "estimate",
          [](HeadlessSimulation& sim, std::optional<std::string> path, std::optional<py::bytes> data, std::string name,
             std::optional<int32_t> gcodeReader, std::optional<std::vector<std::string>> subroutineFolders) {
            const CutRequest request =
                MakeRequest(std::move(path), std::move(data), std::move(name), gcodeReader, std::move(subroutineFolders));
            py::gil_scoped_release released;
            const HeadlessSimulation::Hold busy(sim);
            // No observer is passed, so a Ctrl-C during the estimate raises its exception only
            // after this call is over.
            return sim.Estimate(request);
          },
          py::arg("path"), py::arg("data"), py::arg("name"), py::arg("gcode_reader"), py::arg("subroutine_path"))
      .def(
          "picture",
          [](HeadlessSimulation& sim, int32_t view, std::optional<int32_t> elevation, std::optional<int32_t> azimuth,
             std::optional<float> zoom, std::optional<std::array<int32_t, 2>> size, bool fit, bool depthColors,
             bool overlayChecks, bool overlayRapidCuts, bool overlayPath, std::optional<int32_t> threads) {
            const kelvora::CameraRequest camera = Camera(elevation, azimuth, zoom, size, fit);
            // With None as callback only signals are checked, so a stopped drawing has a stored
            // exception to go with it.
            PythonProgress observer{py::none()};
            // Declared before the lock is released, since even an empty array is a Python object,
            // and outside the block so that it survives it.
            py::array_t<uint8_t> rgb;
            {
              py::gil_scoped_release released;
              const HeadlessSimulation::Hold busy(sim);
              const kelvora::PixelBuffer& picture = sim.Picture(view, camera, Shown(depthColors, overlayChecks, overlayRapidCuts, overlayPath, threads), observer);
              // Copied while the simulation is still held, so that no cut changes it meanwhile.
              py::gil_scoped_acquire gil;
              // Comes before the copy, so an interrupted drawing ends in the exception and its
              // unfinished picture is not returned. On leaving the block the lock is let go, the
              // hold ends, and then the outer release takes the lock back.
              observer.RaiseIfFailed();
              rgb = kelvora::python::RgbArray(picture);
            }
            return rgb;
          },
          py::arg("view"), py::arg("elevation"), py::arg("azimuth"), py::arg("zoom"), py::arg("size"), py::arg("fit"),
          py::arg("depth_colors"), py::arg("overlay_checks"), py::arg("overlay_rapid_cuts"),
          py::arg("overlay_path"), py::arg("threads"))
      .def(
          "save_picture",
          [](HeadlessSimulation& sim, const std::string& path, int32_t view, std::optional<int32_t> elevation,
             std::optional<int32_t> azimuth, std::optional<float> zoom, std::optional<std::array<int32_t, 2>> size,
             bool fit, bool depthColors, bool overlayChecks, bool overlayRapidCuts, bool overlayPath,
             std::optional<int32_t> threads) {
            // Lives outside the block for the same reason as in cut: its exception is raised
            // below, with the lock held and the simulation free again.
            PythonProgress observer{py::none()};
            {
              py::gil_scoped_release released;
              const HeadlessSimulation::Hold busy(sim);
              sim.SavePicture(path, view, Camera(elevation, azimuth, zoom, size, fit),
                              Shown(depthColors, overlayChecks, overlayRapidCuts, overlayPath, threads), observer);
            }
            observer.RaiseIfFailed();
          },
          py::arg("path"), py::arg("view"), py::arg("elevation"), py::arg("azimuth"), py::arg("zoom"), py::arg("size"),
          py::arg("fit"), py::arg("depth_colors"), py::arg("overlay_checks"), py::arg("overlay_rapid_cuts"),
          py::arg("overlay_path"), py::arg("threads"))
      .def("heights",
           [](py::object self) {
             // The function takes the Python object, not just the C++ reference, because the
             // returned array needs a reference of its own to keep the simulation alive.
             HeadlessSimulation& sim = self.cast<HeadlessSimulation&>();
             HeadlessSimulation::LentGrid grid{};
             {
               // From a progress callback the run is between two moves, on this thread.
               if (sim.HeldHere()) {
                 grid = sim.LendGrid();
               } else {
                 py::gil_scoped_release released;
                 const HeadlessSimulation::Hold busy(sim);
                 grid = sim.LendGrid();
               }
             }
             // The array's base gives the grid back and holds the simulation, so neither the
             // grid nor its document goes while the array (or a view of it) lives.
             auto* owner = new py::object(self);
             const py::capsule base(owner, [](void* held) {
               auto* simulation = static_cast<py::object*>(held);
               // Giving back must come before the delete, which may drop the last reference and
               // destroy the simulation. Python runs this with the lock held, when the last array
               // using the capsule goes.
               simulation->cast<HeadlessSimulation&>().GiveBackGrid();
               delete simulation;
             });
             // Shape and strides describe rows of matX heights, with strides in bytes: for matX
             // 400 the next row is 1600 bytes on and the next column 4. Because a base is given,
             // NumPy uses the grid's memory and makes no copy, so later changes to the grid show
             // in the array.
             py::array_t<float> view(
                 {static_cast<py::ssize_t>(grid.matY), static_cast<py::ssize_t>(grid.matX)},
                 {static_cast<py::ssize_t>(grid.matX * sizeof(float)), static_cast<py::ssize_t>(sizeof(float))},
                 grid.heights, base);
             // The array shares memory with the simulation, so it is marked read-only: an
             // assignment to an element raises in Python instead of changing the workpiece.
             py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
             return view;
           })
      .def_property_readonly("dot_mm", &HeadlessSimulation::DotMm)
      .def_property_readonly("steps_per_mm", &HeadlessSimulation::StepsPerMm)
      .def(
          "save",
          [](HeadlessSimulation& sim, const std::string& path) {
            // The path is already a C++ string and nothing below uses a Python object, so other
            // Python threads can run during the whole save.
            py::gil_scoped_release released;
            const HeadlessSimulation::Hold busy(sim);
            sim.Save(path);
          },
          py::arg("path"))
      .def(
          "stl",
          [](HeadlessSimulation& sim, const std::string& path) {
            // Released before the hold, in the same order as in the other bindings.
            py::gil_scoped_release released;
            const HeadlessSimulation::Hold busy(sim);
            sim.WriteStl(path);
          },
          py::arg("path"))
      .def(
          "trace",
          [](HeadlessSimulation& sim, std::optional<std::string> path, std::optional<py::bytes> data, std::string name,
             std::optional<int32_t> gcodeReader, std::optional<std::vector<std::string>> subroutineFolders) {
            const CutRequest request =
                MakeRequest(std::move(path), std::move(data), std::move(name), gcodeReader, std::move(subroutineFolders));
            // Both results live outside the block: the trace fills them without the lock, and the
            // Python table is built from them afterwards, when the simulation is free for other
            // work.
            std::vector<kelvora::TraceEntry> moves;
            kelvora::TraceEnd end;
            {
              py::gil_scoped_release released;
              const HeadlessSimulation::Hold busy(sim);
              moves = sim.Trace(request, end);
            }
            // The columns of kelvora-cli trace --csv, one field each.
            const py::object numpy = py::module_::import("numpy");
            // Each pair is a column's name and NumPy type. The kind column has room for six
            // characters, and NumPy cuts a longer name short without an error.
            std::vector<py::tuple> fields = {py::make_tuple("index", "<i8"), py::make_tuple("line", "<i4"),
                                             py::make_tuple("kind", "<U6"), py::make_tuple("tool", "<i4")};
            for (const char* name : {"start_x_mm", "start_y_mm", "start_z_mm", "end_x_mm", "end_y_mm", "end_z_mm"}) {
              fields.push_back(py::make_tuple(name, "<f8"));
            }
            for (const char* name :
                 {"start_x_steps", "start_y_steps", "start_z_steps", "end_x_steps", "end_y_steps", "end_z_steps"}) {
              fields.push_back(py::make_tuple(name, "<i4"));
            }
            fields.push_back(py::make_tuple("feed_mm_s", "<f8"));
            // Made with the full set of columns whatever the number of moves, so a program without
            // moves gives a table of length 0 that still has its fields.
            py::array table = numpy.attr("zeros")(moves.size(), numpy.attr("dtype")(fields));
            // Fills one column by way of a temporary array whose element type is what value
            // returns. NumPy converts on assignment, so a source type may differ from the
            // column's. The call inside decltype is not executed, so it neither reads the first
            // move nor advances a counter.
            const auto column = [&](const char* name, auto value) {
              using Value = decltype(value(moves.front()));
              py::array_t<Value> values(static_cast<py::ssize_t>(moves.size()));
              Value* out = values.mutable_data();
              for (const kelvora::TraceEntry& move : moves) *out++ = value(move);
              table[name] = values;
            };
            if (!moves.empty()) {
              using E = kelvora::TraceEntry;
              // The counter is raised before it is returned, so the moves are numbered from 1: the
              // first gets 1 and the tenth 10.
              column("index", [i = int64_t{0}](const E&) mutable { return ++i; });
              column("line", [](const E& m) { return m.line; });
              column("tool", [](const E& m) { return m.tool; });
              column("start_x_mm", [](const E& m) { return m.fromMm.x; });
              column("start_y_mm", [](const E& m) { return m.fromMm.y; });
              column("start_z_mm", [](const E& m) { return m.fromMm.z; });
              column("end_x_mm", [](const E& m) { return m.toMm.x; });
              column("end_y_mm", [](const E& m) { return m.toMm.y; });
              column("end_z_mm", [](const E& m) { return m.toMm.z; });
              column("start_x_steps", [](const E& m) { return m.steps.x0; });
              column("start_y_steps", [](const E& m) { return m.steps.y0; });
              column("start_z_steps", [](const E& m) { return m.steps.z0; });
              column("end_x_steps", [](const E& m) { return m.steps.x1; });
              column("end_y_steps", [](const E& m) { return m.steps.y1; });
              column("end_z_steps", [](const E& m) { return m.steps.z1; });
              column("feed_mm_s", [](const E& m) { return m.feed; });
              // Text doesn't fit the numeric column helper, so the names go in as a Python list,
              // which NumPy converts to the fixed-width type.
              py::list kinds;
              for (const E& move : moves) kinds.append(kelvora::TraceKindName(move.kind));
              table["kind"] = kinds;
            }
            // Becomes None when the trace names no command set. Both branches are wrapped as
            // py::object because the conditional needs one common type.
            const py::object commandSet =
                end.commandSet ? py::object(py::str(kelvora::CommandSetName(*end.commandSet))) : py::object(py::none());
            // An error in the G-code is returned as a pair of line and message, not raised, so the
            // moves in the table still reach the caller; None means there was no such error.
            py::object fault = py::none();
            if (end.gcodeError) {
              fault = py::make_tuple(end.gcodeError->line, kelvora::gcode::FormatGcodeError(*end.gcodeError));
            }
            return py::make_tuple(table, commandSet, fault);
          },
          py::arg("path"), py::arg("data"), py::arg("name"), py::arg("gcode_reader"), py::arg("subroutine_path"));
}
