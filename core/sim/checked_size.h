#pragma once
// Products of sizes read from files, options or settings (cells, pixels, bytes). Two int32
// sides can make more than int64 holds once a stride or an element size joins them, so every
// such product is taken here and a result that does not fit is nothing rather than undefined.

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace kelvora {

// a * b * ...; nothing when a factor is negative or the product leaves int64.
inline std::optional<int64_t> CheckedProduct(std::initializer_list<int64_t> factors) {
  int64_t product = 1;
  for (const int64_t factor : factors) {
    if (factor < 0 || __builtin_mul_overflow(product, factor, &product)) return std::nullopt;
  }
  return product;
}

// The product when it is at most `limit`, else nothing.
inline std::optional<int64_t> CheckedProductAtMost(std::initializer_list<int64_t> factors, int64_t limit) {
  const std::optional<int64_t> product = CheckedProduct(factors);
  if (!product || *product > limit) return std::nullopt;
  return product;
}

}  // namespace kelvora
