// Settings files are edited by hand and carried over from other machines: any bytes must parse
// without a crash, and what the engine writes from the result must read back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/reg_format.h"

namespace {

bool sameHive(const pendrelo::Hive& a, const pendrelo::Hive& b) {
  if (a.keys.size() != b.keys.size()) return false;
  for (size_t k = 0; k < a.keys.size(); ++k) {
    const auto& x = a.keys[k];
    const auto& y = b.keys[k];
    if (x.path != y.path || x.values.size() != y.values.size()) return false;
    for (size_t v = 0; v < x.values.size(); ++v) {
      if (x.values[v].name != y.values[v].name || x.values[v].type != y.values[v].type ||
          x.values[v].data != y.values[v].data) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pendrelo;
  for (HiveRoot root : {HiveRoot::CurrentUser, HiveRoot::LocalMachine}) {
    Hive hive;
    parseRegFile(std::span(data, size), root, hive);
    Hive again;
    const RegParseResult r = parseRegFile(formatRegFile(hive, root), root, again);
    if (!r.recognised || r.brokenLines != 0 || !sameHive(hive, again)) std::abort();
  }
  return 0;
}
