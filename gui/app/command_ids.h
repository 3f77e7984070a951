#pragma once
// The command identities of the menus, the toolbar and the accelerators. The numbers are the
// ones the settings and the views already use ("OPTION" "BEGINCUT" holds a timing command,
// "OPTION" "PALETTE" a palette command), so every command keeps its number; those two sets are
// the core's own numbers.

#include "doc/settings_keys.h"
#include "sim/surface_look.h"

namespace kelvora::command {

// File
inline constexpr int kNewWorkpiece = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSaveConfiguration = 57604;
inline constexpr int kExportBmp = 32772;
inline constexpr int kExportClipboard = 57634;
inline constexpr int kExportStl = 32913;
inline constexpr int kPrintingLayout = 32771;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kRecentFile1 = 57616;  // .. kRecentFile1 + 6
inline constexpr int kExit = 57665;

// Cutting
inline constexpr int kRedoCutting = 32773;
inline constexpr int kStartResume = 32774;
inline constexpr int kStopCutting = 32821;
inline constexpr int kEstimate = 32775;
inline constexpr int kTimingStartImmediately = kStartCuttingImmediately;
inline constexpr int kTimingCutUncutImmediately = kCutUncutWorkpieceImmediately;
inline constexpr int kTimingWaitForInstructions = kWaitForInstructions;
inline constexpr int kAnimate = 32797;
inline constexpr int kZSmoothing = 32844;
inline constexpr int kAcceptAnyOpening = 32900;  // "OPTION" "LENIENT"
inline constexpr int kStepMove = 32910;          // one move of the stopped run
// "OPTION" "GCODE": the choice is the distance from the first (by file, classic, standard).
inline constexpr int kGcodeReaderByFile = 32920;
inline constexpr int kGcodeReaderClassic = 32921;
inline constexpr int kGcodeReaderStandard = 32922;

// View
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kPlanView = 32846;    // "2D Simulation"
inline constexpr int kReliefView = 32847;  // "3D Simulation"
inline constexpr int kView3D = 32803;
inline constexpr int kRotateClockwise = 32849;
inline constexpr int kRotateCounterclockwise = 32850;
inline constexpr int kShowGrid = 32780;
inline constexpr int kColorSurface = 32795;
inline constexpr int kEffectiveRange = 32841;
inline constexpr int kPartialZoom = 32801;
inline constexpr int kOriginalScale = 32802;
inline constexpr int kTextureMapping = 32857;
inline constexpr int kDepthColors = 32945;    // cut depth as a colour ramp, plan and relief views
inline constexpr int kShowToolPath = 32911;   // the tool path over the plan view
inline constexpr int kShowRapidCuts = 32912;  // the cells rapid moves cut, in the plan view
inline constexpr int kMeasureMode = 32960;    // two points measured on the plan view
inline constexpr int kSectionWindow = 32961;  // the section along the measured line
inline constexpr int kCompareModel = 32962;   // the deviation from a design model
inline constexpr int kShowDeviation = 32963;  // that deviation's colour map over the plan view
inline constexpr int kFitOnOpen = 32970;      // the 2D view fits every opened file to its window
inline constexpr int kPaletteModeDoNotUse = kPaletteDoNotUse;
inline constexpr int kPaletteModeHalftone = kPaletteHalftone;
inline constexpr int kPaletteModeOptimized = kPaletteOptimized;

// 3D view (its own window, built elsewhere)
inline constexpr int kFitToScreen = 32804;
inline constexpr int kFitToWindow = 32854;
inline constexpr int kSpecifySize = 32810;
inline constexpr int kConfirmWireFrame = 32805;
inline constexpr int kConfirmQuick = 32806;
inline constexpr int kConfirmDetail = 32807;
inline constexpr int kMovingWireFrame = 32808;
inline constexpr int kMovingQuick = 32809;
inline constexpr int kMouseZoom = 32855;
inline constexpr int kMouseMovement = 32856;
inline constexpr int kMouseRotation = 32858;
inline constexpr int kConfirmRealistic = 32940;  // "Realistic" confirmation drawing
// View presets of the 3D view (keys 7, 1, 3, 0).
inline constexpr int kViewTop = 32941;
inline constexpr int kViewFront = 32942;
inline constexpr int kViewRight = 32943;
inline constexpr int kViewIsometric = 32944;

// Settings
inline constexpr int kToolSetup = 32811;
inline constexpr int kLoadingPosition = 32845;
inline constexpr int kTextureSetup = 32812;
inline constexpr int kWorkpieceColor = 32813;
inline constexpr int kSurfaceColor = 32814;
inline constexpr int kLightSetup = 32815;
inline constexpr int kToolTable = 32923;
inline constexpr int kChecksSetup = 32950;  // the checks before the machine
inline constexpr int kChecksWindow = 32951;
inline constexpr int kShowChecks = 32952;  // the cells the checks found, in the plan view

// Graph
inline constexpr int kCuttingVolume = 32781;
inline constexpr int kBladeLength = 32782;
inline constexpr int kInterval0 = 32783;  // .. 32794, twelve sampling intervals

// Help
inline constexpr int kHelpContents = 32851;
inline constexpr int kAbout = 57664;

}  // namespace kelvora::command
