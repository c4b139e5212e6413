// Control sequences: ESC [ or ESC O, parameter bytes, intermediate bytes, one final
// byte. The keys among them (the cursor block, function keys, the keypad, xterm's
// modifyOtherKeys and kitty's CSI u) are keys; the rest are taken whole as what they are.
#include "host/terminal/control_sequence.hpp"

#include <algorithm>
#include <array>

#include "host/terminal/key_press.hpp"

namespace host {

namespace {

constexpr std::size_t x10_mouse_bytes = 6;      // ESC [ M and three raw bytes of any value
constexpr int max_parameter_value = 9'999'999;  // past every key code: larger ones stay here
constexpr int paste_start_number = 200;
constexpr int paste_end_number = 201;
constexpr int modify_other_keys_number = 27;
constexpr int release_event = 3;                // kitty's event types: 1 press, 2 repeat, 3 release

enum class ByteRole { Parameter, Intermediate, Final, Stray };

// Parameter bytes (0-9 : ; < = > ?) come first, then intermediate bytes (SP to '/'),
// then the final byte; anything else ends the sequence before it.
ByteRole role_of(SequencePhase phase, std::uint8_t b) {
    if (b >= 0x30 && b <= 0x3F) return phase == SequencePhase::Parameters ? ByteRole::Parameter : ByteRole::Stray;
    if (b >= 0x20 && b <= 0x2F) return ByteRole::Intermediate;
    if (b >= 0x40 && b <= 0x7E) return ByteRole::Final;
    return ByteRole::Stray;
}

struct Parameter {
    std::array<int, 3> values{};  // its sub-parameters, split by ':'; an empty one is 0
    int count = 1;                // stops at values.size() + 1
};

struct Sequence {
    enum class End { Final, Stray, Cut } end = End::Cut;
    std::size_t length = 0;  // through the final byte; up to a stray byte; all of a cut one
    std::uint8_t marker = 0; // a private marker (< = > ?) before the parameters
    bool stray_marker = false;
    std::array<Parameter, 4> parameters{};
    int parameter_count = 1;  // stops at parameters.size() + 1
    int intermediate_count = 0;
    std::uint8_t intermediate = 0;  // the last one
    std::uint8_t final_byte = 0;
    SequencePhase phase = SequencePhase::Parameters;

    // The parameters past the last one kept are empty, as are the sub-parameters.
    const Parameter* parameter(int index) const {
        bool kept = index < std::min<int>(parameter_count, parameters.size());
        return kept ? &parameters[static_cast<std::size_t>(index)] : nullptr;
    }
    int value(int index, int sub = 0) const {
        const Parameter* p = parameter(index);
        if (p == nullptr || sub >= std::min<int>(p->count, p->values.size())) return 0;
        return p->values[static_cast<std::size_t>(sub)];
    }
    int sub_count(int index) const { return parameter(index) ? parameter(index)->count : 1; }
};

void add_parameter_byte(Sequence& s, std::uint8_t b) {
    bool in_range = s.parameter_count <= static_cast<int>(s.parameters.size());
    Parameter* p = in_range ? &s.parameters[static_cast<std::size_t>(s.parameter_count - 1)] : nullptr;
    if (b >= '0' && b <= '9') {
        if (p == nullptr || p->count > static_cast<int>(p->values.size())) return;
        int& v = p->values[static_cast<std::size_t>(p->count - 1)];
        v = std::min(v * 10 + (b - '0'), max_parameter_value);
    } else if (b == ';') {
        if (in_range) ++s.parameter_count;
    } else if (b == ':') {
        if (p != nullptr && p->count <= static_cast<int>(p->values.size())) ++p->count;
    } else {
        s.stray_marker = true;
    }
}

Sequence scan_sequence(std::span<const std::uint8_t> input) {
    Sequence s;
    std::size_t i = 2;
    if (input[i] >= '<' && input[i] <= '?') s.marker = input[i++];
    for (; i < input.size(); ++i) {
        std::uint8_t b = input[i];
        switch (role_of(s.phase, b)) {
        case ByteRole::Parameter: add_parameter_byte(s, b); break;
        case ByteRole::Intermediate:
            s.phase = SequencePhase::Intermediates;
            s.intermediate = b;
            s.intermediate_count = std::min(s.intermediate_count + 1, 2);
            break;
        case ByteRole::Final:
            s.end = Sequence::End::Final;
            s.final_byte = b;
            s.length = i + 1;
            return s;
        case ByteRole::Stray:
            s.end = Sequence::End::Stray;
            s.length = i;
            return s;
        }
    }
    s.length = input.size();
    return s;
}

// What a sequence is, known before its final byte: replies carry a private marker,
// SGR mouse reports '<'.
InputKind kind_by_marker(const Sequence& s) {
    if (s.marker == '<') return InputKind::Mouse;
    return s.marker != 0 ? InputKind::Report : InputKind::Other;
}

DecodedKey whole(const Sequence& s, InputKind kind) { return piece(DecodeResult::NotAKey, kind, s.length); }

// The key `p` with the modifiers in parameter `index` (1 + bits, then kitty's event type).
DecodedKey modified_key(std::span<const std::uint8_t> input, const Sequence& s, Press p, int index,
                        ModifierBits bits) {
    int event = s.value(index, 1);
    if (event > release_event || s.sub_count(index) > 2) return whole(s, InputKind::Other);
    if (event == release_event) return whole(s, InputKind::Other);  // no key: the press was the key
    apply_modifiers(p, s.value(index), bits);
    return key_piece(input, s.length, p);
}

// ESC [ row ; column R. Row 1 and columns 2..16 read as F3 with xterm's modifiers,
// which a key sends: that stays a key.
bool is_cursor_report(const Sequence& s) {
    if (s.parameter_count != 2 || s.sub_count(0) > 1 || s.sub_count(1) > 1) return false;
    return !(s.value(0) <= 1 && s.value(1) >= 2 && s.value(1) <= 16);
}

// ESC [ n ~ : the paste markers, modifyOtherKeys (27 ; modifiers ; code) and the
// editing block and function keys with modifiers.
DecodedKey tilde_piece(DecoderState& state, std::span<const std::uint8_t> input, const Sequence& s) {
    int number = s.value(0);
    if (s.sub_count(0) > 1) return whole(s, InputKind::Other);
    if (s.parameter_count == 1 && number == paste_start_number) {
        state.mode = DecoderMode::Paste;
        state.paste_bytes = 0;
        return whole(s, InputKind::PasteStart);
    }
    if (s.parameter_count == 1 && number == paste_end_number) return whole(s, InputKind::PasteEnd);
    std::optional<Press> p;
    if (number == modify_other_keys_number && s.parameter_count == 3 && s.sub_count(2) == 1) {
        p = press_for_code(s.value(2));
    } else if (s.parameter_count <= 2) {
        p = press_for_tilde(number);
    }
    if (!p) return whole(s, InputKind::Other);
    return modified_key(input, s, *p, 1, ModifierBits::Xterm);
}

// Kitty's keys: ESC [ code[:shifted[:base]] [; modifiers[:event]] [; text] u.
DecodedKey kitty_piece(std::span<const std::uint8_t> input, const Sequence& s) {
    std::optional<Press> p = s.parameter_count <= 3 ? press_for_code(s.value(0)) : std::nullopt;
    if (!p) return whole(s, InputKind::Other);
    return modified_key(input, s, *p, 1, ModifierBits::Kitty);
}

DecodedKey csi_piece(DecoderState& state, std::span<const std::uint8_t> input, const Sequence& s) {
    if (s.marker == '<') {
        bool sgr_mouse = s.final_byte == 'M' || s.final_byte == 'm';
        return whole(s, sgr_mouse ? InputKind::Mouse : InputKind::Report);
    }
    if (s.marker != 0) return whole(s, InputKind::Report);
    if (s.intermediate_count > 0) {
        bool mode_report = s.intermediate_count == 1 && s.intermediate == '$' && s.final_byte == 'y';
        return whole(s, mode_report ? InputKind::Report : InputKind::Other);
    }
    if (s.stray_marker) return whole(s, InputKind::Other);
    constexpr std::size_t bare_length = 3;  // ESC [ and the final byte
    switch (s.final_byte) {
    case '~': return tilde_piece(state, input, s);
    case 'u': return kitty_piece(input, s);
    case 'M': return whole(s, s.parameter_count == 3 ? InputKind::Mouse : InputKind::Other);  // urxvt
    case 'I':  // focus in and out
    case 'O': return whole(s, s.length == bare_length ? InputKind::Report : InputKind::Other);
    case 'R':
        if (is_cursor_report(s)) return whole(s, InputKind::Report);
        break;
    default: break;
    }
    // ESC [ X and ESC [ 1 ; modifiers X.
    std::optional<Press> p = press_for_final(s.final_byte);
    if (!p || s.parameter_count > 2 || s.sub_count(0) > 1 || s.value(0) > 1) return whole(s, InputKind::Other);
    return modified_key(input, s, *p, 1, ModifierBits::Xterm);
}

// ESC O X, and ESC O modifiers X as older xterms send it.
DecodedKey ss3_piece(std::span<const std::uint8_t> input, const Sequence& s) {
    std::optional<Press> p = press_for_final(s.final_byte);
    if (!p) p = press_for_keypad_final(s.final_byte);
    bool plain = s.marker == 0 && !s.stray_marker && s.intermediate_count == 0 && s.parameter_count == 1 &&
                 s.sub_count(0) == 1;
    if (!p || !plain) return whole(s, InputKind::Other);
    return modified_key(input, s, *p, 0, ModifierBits::Xterm);
}

// The Linux console's F1..F5: ESC [ [ A..E, the keys of ESC [ 11 ~ .. ESC [ 15 ~.
DecodedKey linux_console_key(std::span<const std::uint8_t> input, bool input_idle) {
    constexpr std::size_t length = 4;
    if (input.size() < length) {
        return input_idle ? piece(DecodeResult::NotAKey, InputKind::Other, input.size()) : need_more(input.size());
    }
    std::uint8_t last = input[length - 1];
    if (last >= 'A' && last <= 'E') return key_piece(input, length, *press_for_tilde(11 + (last - 'A')));
    bool final_byte = role_of(SequencePhase::Intermediates, last) == ByteRole::Final;
    return piece(DecodeResult::NotAKey, InputKind::Other, final_byte ? length : length - 1);
}

// ESC [ M and three raw bytes; after a pause the rest are taken as they come.
DecodedKey x10_mouse(DecoderState& state, std::span<const std::uint8_t> input, bool input_idle) {
    if (input.size() >= x10_mouse_bytes) return piece(DecodeResult::NotAKey, InputKind::Mouse, x10_mouse_bytes);
    if (!input_idle) return need_more(input.size());
    state.mode = DecoderMode::MouseTail;
    state.raw_bytes_left = static_cast<std::uint8_t>(x10_mouse_bytes - input.size());
    return piece(DecodeResult::NotAKey, InputKind::Mouse, input.size());
}

// A sequence without its final byte yet: wait for it while it is short; give it up
// after a pause (what follows is read afresh); take a long one in pieces.
DecodedKey cut_sequence(DecoderState& state, const Sequence& s, bool input_idle) {
    if (input_idle) return whole(s, kind_by_marker(s));
    if (s.length <= max_pending_bytes) return need_more(s.length);
    state.mode = DecoderMode::SequenceTail;
    state.tail_phase = s.phase;
    state.tail_kind = kind_by_marker(s);
    return whole(s, state.tail_kind);
}

}  // namespace

DecodedKey control_sequence_piece(DecoderState& state, std::span<const std::uint8_t> input, bool input_idle) {
    bool csi = input[1] == '[';
    if (csi && input[2] == '[') return linux_console_key(input, input_idle);
    if (csi && input[2] == 'M') return x10_mouse(state, input, input_idle);
    Sequence s = scan_sequence(input);
    if (s.end == Sequence::End::Cut) return cut_sequence(state, s, input_idle);
    // A sequence longer than one waited for whole is known by its marker alone, however it arrived.
    if (s.end == Sequence::End::Stray || s.length > max_pending_bytes) return whole(s, kind_by_marker(s));
    return csi ? csi_piece(state, input, s) : ss3_piece(input, s);
}

DecodedKey sequence_tail_piece(DecoderState& state, std::span<const std::uint8_t> input) {
    if (state.mode == DecoderMode::MouseTail) {
        std::size_t count = std::min<std::size_t>(state.raw_bytes_left, input.size());
        state.raw_bytes_left = static_cast<std::uint8_t>(state.raw_bytes_left - count);
        if (state.raw_bytes_left == 0) state.mode = DecoderMode::Keys;
        return piece(DecodeResult::NotAKey, InputKind::Mouse, count);
    }
    for (std::size_t i = 0; i < input.size(); ++i) {
        ByteRole role = role_of(state.tail_phase, input[i]);
        if (role == ByteRole::Intermediate) state.tail_phase = SequencePhase::Intermediates;
        if (role == ByteRole::Parameter || role == ByteRole::Intermediate) continue;
        state.mode = DecoderMode::Keys;
        return piece(DecodeResult::NotAKey, state.tail_kind, role == ByteRole::Final ? i + 1 : i);
    }
    return piece(DecodeResult::NotAKey, state.tail_kind, input.size());
}

}  // namespace host
