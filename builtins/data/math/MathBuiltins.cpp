#include "builtins/data/math/MathBuiltins.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "builtins/Runtime.h"
#include "builtins/data/math/Random.h"

namespace builtins::data {

namespace {

struct UnaryMath {
  const char* name;
  double (*fn)(double);
};

// Domain errors give what the host's math library gives (NaN or infinity).
constexpr UnaryMath kUnary[] = {
    {"cos", [](double x) { return std::cos(x); }},
    {"sin", [](double x) { return std::sin(x); }},
    {"tan", [](double x) { return std::tan(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"asin", [](double x) { return std::asin(x); }},
    {"atan", [](double x) { return std::atan(x); }},
    {"cosh", [](double x) { return std::cosh(x); }},
    {"sinh", [](double x) { return std::sinh(x); }},
    {"tanh", [](double x) { return std::tanh(x); }},
    {"exp", [](double x) { return std::exp(x); }},
    {"log", [](double x) { return std::log(x); }},
    {"log10", [](double x) { return std::log10(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"floor", [](double x) { return std::floor(x); }},
    {"ceil", [](double x) { return std::ceil(x); }},
    {"fabs", [](double x) { return std::fabs(x); }},
};

template <size_t I>
void unaryMath(Call& call) {
  call.resultFloat(kUnary[I].fn(call.argFloat(0)));
}

template <size_t... I>
void addUnary(BuiltinTable& table, std::index_sequence<I...>) {
  (table.set(kUnary[I].name, &unaryMath<I>), ...);
}

void powBuiltin(Call& call) { call.resultFloat(std::pow(call.argFloat(0), call.argFloat(1))); }

void frandBuiltin(Call& call) { call.resultFloat(frandFrom(call.runtime().random.next())); }

void randBuiltin(Call& call) {
  const int32_t n = call.argInt(0);
  call.resultInt(n == 0 ? 0 : randFrom(call.runtime().random.next(), n));
}

}  // namespace

void addMathBuiltins(BuiltinTable& table) {
  addUnary(table, std::make_index_sequence<std::size(kUnary)>());
  table.set("pow", powBuiltin);
  table.set("frand", frandBuiltin);
  table.set("rand", randBuiltin);
}

}  // namespace builtins::data
