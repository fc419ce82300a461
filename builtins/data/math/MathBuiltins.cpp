/*
 * Fills the builtin table with thin handlers that read their arguments from the Call, compute, and
 * set the result. The one-argument functions come from a single slot-to-function table, from which
 * one handler per row is generated at compile time. frand and rand draw from the same Random state
 * of the runtime, so a call to either moves the sequence on for the other.
 */
#include "builtins/data/math/MathBuiltins.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "builtins/Runtime.h"
#include "builtins/data/math/Random.h"

namespace builtins::data {

namespace {

struct UnaryMath {
  Slot slot;
  double (*fn)(double);
};

// Domain errors give what the host's math library gives (NaN or infinity).
constexpr UnaryMath kUnary[] = {
    {Slot::cos, [](double x) { return std::cos(x); }},
    {Slot::sin, [](double x) { return std::sin(x); }},
    {Slot::tan, [](double x) { return std::tan(x); }},
    {Slot::acos, [](double x) { return std::acos(x); }},
    {Slot::asin, [](double x) { return std::asin(x); }},
    {Slot::atan, [](double x) { return std::atan(x); }},
    {Slot::cosh, [](double x) { return std::cosh(x); }},
    {Slot::sinh, [](double x) { return std::sinh(x); }},
    {Slot::tanh, [](double x) { return std::tanh(x); }},
    {Slot::exp, [](double x) { return std::exp(x); }},
    {Slot::log, [](double x) { return std::log(x); }},
    {Slot::log10, [](double x) { return std::log10(x); }},
    {Slot::sqrt, [](double x) { return std::sqrt(x); }},
    {Slot::floor, [](double x) { return std::floor(x); }},
    {Slot::ceil, [](double x) { return std::ceil(x); }},
    {Slot::fabs, [](double x) { return std::fabs(x); }},
};

// The row index is a template argument, so each instantiation is a plain function that needs no
// captured state.
template <size_t I>
void unaryMath(Call& call) {
  call.resultFloat(kUnary[I].fn(call.argFloat(0)));
}

template <size_t... I>
void addUnary(BuiltinTable& table, std::index_sequence<I...>) {
  (table.set(kUnary[I].slot, &unaryMath<I>), ...);
}

void powBuiltin(Call& call) { call.resultFloat(std::pow(call.argFloat(0), call.argFloat(1))); }

void frandBuiltin(Call& call) { call.resultFloat(frandFrom(call.runtime().state<Random>().next())); }

// Zero is answered before drawing, since randFrom takes a remainder by n; the sequence then does
// not advance. A negative n counts as unsigned there, so -1 divides by 4294967295.
void randBuiltin(Call& call) {
  const int32_t n = call.argInt(0);
  call.resultInt(n == 0 ? 0 : randFrom(call.runtime().state<Random>().next(), n));
}

}  // namespace

void addMathBuiltins(BuiltinTable& table) {
  addUnary(table, std::make_index_sequence<std::size(kUnary)>());
  table.set(Slot::pow, powBuiltin);
  table.set(Slot::frand, frandBuiltin);
  table.set(Slot::rand, randBuiltin);
}

}  // namespace builtins::data
