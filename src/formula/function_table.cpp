// The function table: trigonometry in the angle mode, logarithms, roots, factorial,
// the memories, fixed places and colours.
#include "formula/function_table.hpp"

#include <cmath>
#include <cstring>

#include "formula/checked_arithmetic.hpp"
#include "formula/standard_functions.hpp"

namespace formula {

namespace {

// Evaluates a function call inside a formula: invoke_function finds the keyword's entry, evaluates
// the argument as a level of its own and hands the value to the entry's operation. The operations
// share the Evaluator. A fault stops the whole evaluation, whereas an operation that only sets the
// message still returns a value and the formula runs on. Some operations act on the context
// instead of computing, storing a memory, the fixed places or a colour, and return 0.0.
constexpr double pi_value = 3.14159265359;
constexpr double cube_root_exponent = 0.3333333333333333;
// 168! is about 2.5e302, still within the range of a double.
constexpr double factorial_limit = 168.0;
constexpr double tan_pole = 90.0;
constexpr double colour_limit = 15.0;
constexpr double fixed_places_limit = 10.0;
constexpr int memory_count = 10;

// The factor is units per radian, so angles are divided on the way in and multiplied on the way
// out: in degrees, 90 / 57.29577951 is about 1.5708.
double to_radians(Evaluator& ev, double n) {
    return checked_divide(ev.fault, n, ev.fx.angle_factor);
}
double from_radians(Evaluator& ev, double radians) {
    return checked_multiply(ev.fault, radians, ev.fx.angle_factor);
}

// The absolute value drops the sign: -2.75 truncates to -2, and |-2 + 2.75| is 0.75. trunc16
// returns the whole part unchanged only from -32768 to 32767.
double frac_of(Evaluator& ev, double n) {
    return std::fabs(checked_subtract(ev.fault, trunc16(ev.fault, n), n));
}
double sin_of(Evaluator& ev, double n) { return math_sin(to_radians(ev, n)); }
double cos_of(Evaluator& ev, double n) { return math_cos(to_radians(ev, n)); }
double exp_of(Evaluator&, double n) { return math_exp(n); }
double ln_of(Evaluator&, double n) { return math_log(n); }
// Truncates toward zero, so -2.7 gives -2. By trunc32's wrapping, 3000000000 gives -1294967296.
double int_of(Evaluator& ev, double n) { return trunc32(ev.fault, n); }

double sqr_of(Evaluator& ev, double n) {
    // The message does not stop the calculation: math_sqrt still receives the negative number and
    // its result is used.
    if (n < 0.0) ev.fx.message = ErrorCode::SquareRootOfNegative;
    return math_sqrt(n);
}

double abs_of(Evaluator&, double n) { return std::fabs(n); }
double atan_of(Evaluator& ev, double n) { return from_radians(ev, math_atan(n)); }

double tan_of(Evaluator& ev, double n) {
    // 90 / 57.29577951 is not exactly pi/2, so the pole is recognised by comparing the argument
    // itself.
    if (n == tan_pole) ev.fx.message = ErrorCode::CalculationOverflow;
    return math_tan(to_radians(ev, n));
}

// The product n x (n-1) x ... x 1. A non-integral n never brings the counter to 0:
// the loop runs on below zero until the product overflows, which ends it.
double fact_of(Evaluator& ev, double n) {
    if (n > factorial_limit || n < 0.0) {
        ev.fx.message = ErrorCode::FactorialOfInvalidNumber;
        return 0.0;
    }
    if (n == 0.0 || n == 1.0) return 1.0;
    double product = 1.0;
    // For n = 4 the product runs 4, 12, 24, 24, and the counter then reaches 0.
    for (double counter = n; counter != 0.0 && ev.fault == Fault::None;
         counter = checked_subtract(ev.fault, counter, 1.0)) {
        product = checked_multiply(ev.fault, counter, product);
    }
    return product;
}

double sinh_of(Evaluator&, double n) { return math_sinh(n); }
double tanh_of(Evaluator&, double n) { return math_tanh(n); }
double cosh_of(Evaluator&, double n) { return math_cosh(n); }
double acos_of(Evaluator& ev, double n) { return from_radians(ev, math_acos(n)); }
double asin_of(Evaluator& ev, double n) { return from_radians(ev, math_asin(n)); }
double log_of(Evaluator&, double n) { return math_log10(n); }
double pi_of(Evaluator&, double) { return pi_value; }

// The memory location of n, or -1 after message 8 or a fault.
int memory_location(Evaluator& ev, double n) {
    // Truncation comes before the range test, so 3.9 names location 3 and -0.5 location 0.
    const int k = trunc16(ev.fault, n);
    if (ev.fault != Fault::None) return -1;
    if (k < 0 || k >= memory_count) {
        ev.fx.message = ErrorCode::BadMemoryLocation;
        return -1;
    }
    return k;
}

// Stores the value that stood on top before the argument's last token.
double sav_of(Evaluator& ev, double n) {
    // evaluate_level moves last_top into left_result after each token. In 5+sav(3) the token 3
    // moves the 5 there, so location 3 receives 5; the returned 0.0 leaves the sum at 5.
    const int k = memory_location(ev, n);
    if (k >= 0) ev.fx.memories[static_cast<std::size_t>(k)] = ev.fx.engine.left_result;
    return 0.0;
}

double rec_of(Evaluator& ev, double n) {
    const int k = memory_location(ev, n);
    return k >= 0 ? ev.fx.memories[static_cast<std::size_t>(k)] : 0.0;
}

double cube_of(Evaluator&, double n) { return math_pow(n, cube_root_exponent); }

// The range is tested before the conversion, so an argument out of range does
// nothing, however large.
double fix_of(Evaluator& ev, double n) {
    // The negated test also turns away a NaN, for which both comparisons are false. The upper
    // limit is exclusive: 9.9 gives 9 places.
    if (!(n >= 0.0 && n < fixed_places_limit)) return 0.0;
    ev.fx.fixed_places = static_cast<std::uint8_t>(trunc32(ev.fault, n));
    return 0.0;
}

enum class ColourField : std::uint8_t {
    Foreground,
    Background,
    CurtainForeground,   // the low nibble of curtain_attribute
    CurtainBackground,   // the high nibble
};

// Sets one colour to n (0 to 15, truncated) and lets the calculator redraw; an
// argument out of range does nothing.
double set_colour(Evaluator& ev, double n, ColourField field) {
    // Unlike in fix_of the limit is inclusive and applies before truncation: 3.7 sets colour 3,
    // but 15.5 is ignored.
    if (!(n >= 0.0 && n <= colour_limit)) return 0.0;
    const auto c = static_cast<std::uint8_t>(trunc32(ev.fault, n));
    FormulaContext& fx = ev.fx;
    switch (field) {
    case ColourField::Foreground: fx.foreground_colour = c; break;
    case ColourField::Background: fx.background_colour = c; break;
    case ColourField::CurtainForeground:
        // Each curtain colour replaces its own nibble and keeps the other: from 0x17, a foreground
        // of 4 gives 0x14 and a background of 4 gives 0x47.
        fx.curtain_attribute = static_cast<std::uint8_t>((fx.curtain_attribute & 0xF0) | c);
        break;
    case ColourField::CurtainBackground:
        fx.curtain_attribute = static_cast<std::uint8_t>((fx.curtain_attribute & 0x0F) | (c << 4));
        break;
    }
    // Runs after the colour is stored, so the redraw can pick it up. Its fault becomes the
    // evaluation's own; a null callback just skips the redraw.
    if (fx.apply_colours != nullptr) raise_fault(ev.fault, fx.apply_colours(fx.colours_self));
    return 0.0;
}

double back_of(Evaluator& ev, double n) { return set_colour(ev, n, ColourField::Background); }
double curtf_of(Evaluator& ev, double n) {
    return set_colour(ev, n, ColourField::CurtainForeground);
}
double curtb_of(Evaluator& ev, double n) {
    return set_colour(ev, n, ColourField::CurtainBackground);
}
double fore_of(Evaluator& ev, double n) { return set_colour(ev, n, ColourField::Foreground); }

// Computes ln(n + sqrt(n² + 1)); 0 gives ln(1) = 0.
double asinh_of(Evaluator& ev, double n) {
    const double root = math_sqrt(checked_add(ev.fault, math_pow(n, 2.0), 1.0));
    return math_log(checked_add(ev.fault, root, n));
}

// Computes ln(n + sqrt(n² - 1)). Between -1 and 1 the root's operand is negative, and no message
// is set here.
double acosh_of(Evaluator& ev, double n) {
    const double root = math_sqrt(checked_subtract(ev.fault, math_pow(n, 2.0), 1.0));
    return math_log(checked_add(ev.fault, root, n));
}

// atanh(1) divides by zero: a fault, not a fallback.
double atanh_of(Evaluator& ev, double n) {
    // For 0.5 the ratio is 1.5 / 0.5 = 3 and the result half of ln 3, about 0.549. After a zero
    // divisor the remaining steps still run, but the first fault is kept and act_on_token drops
    // the value.
    const double ratio = checked_divide(ev.fault, checked_add(ev.fault, n, 1.0),
                                        checked_subtract(ev.fault, 1.0, n));
    return checked_multiply(ev.fault, 0.5, math_log(ratio));
}

double neg_of(Evaluator&, double n) { return -n; }

}  // namespace

// The entry with the null operation ends the search, so it must stay last; function_count counts
// the entries before it.
const std::array<FunctionEntry, function_count + 1> function_table = {{
    {"frac", frac_of},   {"sin", sin_of},     {"cos", cos_of},     {"exp", exp_of},
    {"ln", ln_of},       {"int", int_of},     {"sqr", sqr_of},     {"abs", abs_of},
    {"atan", atan_of},   {"tan", tan_of},     {"fact", fact_of},   {"sinh", sinh_of},
    {"tanh", tanh_of},   {"cosh", cosh_of},   {"acos", acos_of},   {"asin", asin_of},
    {"log", log_of},     {"pi", pi_of},       {"sav", sav_of},     {"rec", rec_of},
    {"cube", cube_of},   {"fix", fix_of},     {"back", back_of},   {"curtf", curtf_of},
    {"curtb", curtb_of}, {"fore", fore_of},   {"asinh", asinh_of}, {"acosh", acosh_of},
    {"atanh", atanh_of}, {"neg", neg_of},     {"", nullptr},
}};

const FunctionEntry* find_function(const char* name, std::size_t name_length) {
    for (const FunctionEntry& entry : function_table) {
        if (entry.operation == nullptr) break;
        // The name is not terminated at its length; the bracket follows it. Without the length
        // test "sin" would match the first three letters of "sinh".
        if (std::strlen(entry.keyword) == name_length &&
            std::strncmp(entry.keyword, name, name_length) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

double invoke_function(Evaluator& ev, const char* token_text) {
    const char* open = std::strchr(token_text, '(');
    const FunctionEntry* entry =
        open != nullptr ? find_function(token_text, static_cast<std::size_t>(open - token_text))
                        : nullptr;
    // A word without a bracket or not in the table sets only the message, so its 0.0 is still
    // pushed as an operand.
    if (entry == nullptr) {
        ev.fx.message = ErrorCode::SyntaxError;
        return 0.0;
    }
    // The argument is read from the token's own text, so the resume position is not needed: the
    // caller's cursor is already past the call. An empty argument gives the level's floor, 0.0.
    const LevelResult argument = evaluate_level(ev, open + 1);
    if (ev.halted()) return 0.0;
    return entry->operation(ev, argument.value);
}

}  // namespace formula
