// The cost of one ENTER in the float calculator's engine: evaluating a full
// 39-character formula line and writing its answer text.
#include <benchmark/benchmark.h>

#include "formula/formula.hpp"
#include "formula/formula_state.hpp"

namespace {

constexpr const char* formulas[] = {
    "2*sin(30)+sqr(16)/4-ln(2.5)*cos(45)+1.5",   // functions and precedence
    "(1.25e+3-neg(4.5))*3.75/(2^10+pi())-7.5",   // brackets, exponent literal, power
    "fact(12)/fact(10)+abs(neg(3.5))*int(9.)",   // factorial loops
    "12:30'45+2:15'30-sav(1)+rec(1)*0.5+1:30",   // sexagesimal entry and memories
    "atan(1)*4+asinh(2)-acosh(2)+atanh(0.5)]",   // inverse functions, reciprocal
    "exp(1.5)^2+3,27+log(10)*tan(45)-cube(8)",   // power, root, logarithm
    "((((1+2)*3-4)/5+6)*7-8)/9+10.5-11.25*12",   // nesting and plain arithmetic
};
constexpr int formula_count = static_cast<int>(std::size(formulas));

void answer(formula::FormulaState& state, const char* formula) {
    formula::FormulaContext fx = state.context();
    const formula::Evaluation result = formula::evaluate(fx, formula);
    char text[formula::answer_capacity];
    formula::format_answer(result.value, state.fixed_places, text);
    benchmark::DoNotOptimize(text);
}

// One formula a run, so each line's cost shows on its own.
void BM_EvaluateAndFormat(benchmark::State& state) {
    formula::FormulaState engine;
    engine.fixed_places = 2;
    const char* formula = formulas[state.range(0)];
    for (auto _ : state) answer(engine, formula);
    state.SetLabel(formula);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateAndFormat)->DenseRange(0, formula_count - 1);

// All of them in turn: the time per formula is the reciprocal of items per second.
void BM_EvaluateAndFormatMix(benchmark::State& state) {
    formula::FormulaState engine;
    engine.fixed_places = 2;
    for (auto _ : state) {
        for (const char* formula : formulas) answer(engine, formula);
    }
    state.SetItemsProcessed(state.iterations() * formula_count);
}
BENCHMARK(BM_EvaluateAndFormatMix);

void BM_FormatAnswer(benchmark::State& state) {
    double value = 2.0 / 3.0;
    for (auto _ : state) {
        char text[formula::answer_capacity];
        formula::format_answer(value, 3, text);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_FormatAnswer);

}  // namespace

BENCHMARK_MAIN();
