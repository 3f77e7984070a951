#pragma once
// A session over a 20 x 20 mm block (the settings' material size) with a 3 mm end mill and a
// tool path loaded from bytes: the base of the session tests' harnesses.

#include <functional>
#include <string>
#include <vector>

#include "../doc/document_test_support.h"
#include "doc/tool_path_loader.h"
#include "session/cutting_session.h"
#include "sim/units.h"

namespace kelvora::testing {

class SmallBlockSession {
 protected:
  explicit SmallBlockSession(int32_t threads) : store_(SmallBlock()), doc_(store_), session_(doc_) {
    session_.SetCuttingThreads(threads);
  }

  // `bytes` as the tool path of a block `shape` may change (by default 5 mm thick), heights made,
  // not animated; InitialiseForDocument is left to the harness.
  void Load(const std::string& bytes, bool standardGcode, const std::function<void(DocumentData&)>& shape = {}) {
    DocumentData& d = doc_.EditData();
    if (standardGcode) d.gcodeReader = kGcodeStandard;
    d.workpiece.matZ = ThicknessSteps(40, 5.0f);
    if (shape) shape(d);
    EXPECT_TRUE(doc_.CreateHeights(prompts_));
    LoadContext context;
    context.lenient = true;
    EXPECT_TRUE(LoadBytes(std::vector<char>(bytes.begin(), bytes.end()), context, d).ok);
    session_.SetAnimateCutting(false);
  }

  MemorySettingsStore store_;
  CKelvoraDoc doc_;
  ScriptedPrompts prompts_;
  CuttingSession session_;
  NullRunObserver observer_;

 private:
  static MemorySettingsStore SmallBlock() {
    MemorySettingsStore store;
    store.SetString("MATERIAL", "FMATX", "20.0");
    store.SetString("MATERIAL", "FMATY", "20.0");
    return store;
  }
};

}  // namespace kelvora::testing
