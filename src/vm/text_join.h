// Joins text pieces by appending; clearer than chains of operator+ on temporaries.
#pragma once
#include <string>
#include <string_view>

namespace pendrelo {

template <typename... Parts>
std::string join(const Parts&... parts) {
  std::string s;
  (s.append(std::string_view(parts)), ...);
  return s;
}

}  // namespace pendrelo
