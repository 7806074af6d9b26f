#include "host/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "host/FileManager.h"

namespace host {
namespace {

constexpr int kMaxDepth = 256;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// libplist cannot be trusted with every binary list: it stops the process when it hands out a
// dictionary key that holds a zero byte, it parses nesting by recursion (a list some
// hundred thousand levels deep overflows the stack), and it copies an object once for every
// reference to it, so a few hundred bytes of arrays that each name the next one twice grow
// into billions of nodes. This walks the binary form's offset table and containers first,
// enough to refuse such lists before libplist parses them. A list the walk cannot follow is
// refused too; libplist would reject it as well.
class BinaryListCheck {
public:
    BinaryListCheck(const unsigned char* bytes, size_t size) : _bytes(bytes), _size(size) {
        constexpr size_t kTrailerSize = 32;
        if (size < 8 + kTrailerSize) {
            return;
        }
        size_t trailer = size - kTrailerSize;
        _offsetSize = bytes[trailer + 6];
        _refSize = bytes[trailer + 7];
        _valid = read(trailer + 8, 8, _count) && read(trailer + 16, 8, _top) &&
                 read(trailer + 24, 8, _table) && _offsetSize >= 1 && _offsetSize <= 8 &&
                 _refSize >= 1 && _refSize <= 8 && _table <= trailer &&
                 (trailer - _table) / _offsetSize >= _count;
    }

    bool passes() const { return _valid && keysAreCStrings() && shapeIsBounded(); }

    // For a list that passes: the objects as reading walks them, to tell what libplist does not
    // keep (the width of a real).
    uint64_t top() const { return _top; }
    // The object the container refers to at `index` (a dictionary's keys, then its values);
    // the container's own index when there is none.
    uint64_t reference(uint64_t container, uint64_t index) const {
        uint64_t at = 0;
        uint64_t first = 0;
        uint64_t count = 0;
        uint64_t object = container;
        if (objectOffset(container, at) && references(at, first, count) && index < count &&
            read(first + index * _refSize, _refSize, object) && object < _count) {
            return object;
        }
        return container;
    }
    // The object a dictionary holds as its entry's value.
    uint64_t value(uint64_t dictionary, uint64_t entry) const {
        uint64_t at = 0;
        uint64_t first = 0;
        uint64_t count = 0;
        if (!objectOffset(dictionary, at) || !references(at, first, count)) {
            return dictionary;
        }
        return reference(dictionary, count / 2 + entry);
    }
    bool isSingleReal(uint64_t object) const {
        uint64_t at = 0;
        return objectOffset(object, at) && _bytes[at] == kSingleReal;
    }

private:
    static constexpr unsigned kArray = 0xA;
    static constexpr unsigned kSet = 0xC;
    static constexpr unsigned kDictionary = 0xD;
    static constexpr unsigned kUid = 0x8;
    // A real's marker with its width: 2^2 bytes.
    static constexpr unsigned char kSingleReal = 0x22;

    bool read(uint64_t at, uint64_t width, uint64_t& value) const {
        if (at > _size || _size - at < width) {
            return false;
        }
        value = 0;
        for (uint64_t i = 0; i < width; ++i) {
            value = value << 8 | _bytes[at + i];
        }
        return true;
    }

    bool objectOffset(uint64_t index, uint64_t& at) const {
        return index < _count && read(_table + index * _offsetSize, _offsetSize, at) && at < _size;
    }

    unsigned kindAt(uint64_t at) const { return _bytes[at] >> 4; }

    // The element count of the object at `at`, and where its elements start.
    bool elements(uint64_t at, uint64_t& count, uint64_t& start) const {
        count = _bytes[at] & 0x0F;
        start = at + 1;
        if (count != 0x0F) {
            return true;
        }
        if (start >= _size || (_bytes[start] >> 4) != 0x1) {
            return false;
        }
        uint64_t width = uint64_t{1} << (_bytes[start] & 0x0F);
        start += 1;
        if (width > 8 || !read(start, width, count)) {
            return false;
        }
        start += width;
        return count <= _size;
    }

    // The objects a container at `at` refers to (a dictionary's keys, then its values), as
    // the position of the first reference and their number; none for any other object.
    bool references(uint64_t at, uint64_t& first, uint64_t& count) const {
        unsigned kind = kindAt(at);
        if (kind != kArray && kind != kSet && kind != kDictionary) {
            count = 0;
            return true;
        }
        if (!elements(at, count, first)) {
            return false;
        }
        if (kind == kDictionary) {
            count *= 2;
        }
        return first <= _size && (_size - first) / _refSize >= count;
    }

    bool keysAreCStrings() const {
        for (uint64_t i = 0; i < _count; ++i) {
            uint64_t at = 0;
            if (!objectOffset(i, at)) {
                return false;
            }
            if (kindAt(at) == kDictionary && !dictionaryKeysAreCStrings(at)) {
                return false;
            }
        }
        return true;
    }

    bool dictionaryKeysAreCStrings(uint64_t at) const {
        uint64_t count = 0;
        uint64_t refs = 0;
        if (!elements(at, count, refs)) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t key = 0;
            uint64_t keyAt = 0;
            if (!read(refs + i * _refSize, _refSize, key) || !objectOffset(key, keyAt) ||
                !holdsNoZero(keyAt)) {
                return false;
            }
        }
        return true;
    }

    // True for anything but an ASCII (0x5) or UTF-16 (0x6) string with a zero unit.
    bool holdsNoZero(uint64_t at) const {
        unsigned kind = kindAt(at);
        if (kind != 0x5 && kind != 0x6) {
            return true;
        }
        uint64_t count = 0;
        uint64_t start = 0;
        uint64_t width = kind == 0x5 ? 1 : 2;
        if (!elements(at, count, start) || start > _size || (_size - start) / width < count) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const unsigned char* unit = _bytes + start + i * width;
            if (unit[0] == 0 && (width == 1 || unit[1] == 0)) {
                return false;
            }
        }
        return true;
    }

    // From the top object down, no object lies deeper than reading keeps, no object contains
    // itself, and the tree libplist builds has no more nodes than the list has bytes, which
    // every list that shares no container keeps (each node past the top takes a reference).
    // Each object is walked once, after its contents: a depth-first walk on a stack of its own.
    bool shapeIsBounded() const {
        struct Visit {
            uint64_t object;
            uint64_t first;
            uint64_t count;
            uint64_t next;
        };
        enum class State : unsigned char { New, Open, Done };
        std::vector<State> state(_count, State::New);
        std::vector<uint64_t> height(_count, 0);
        std::vector<uint64_t> nodes(_count, 0);
        std::vector<Visit> stack;
        auto open = [&](uint64_t object) {
            uint64_t at = 0;
            Visit visit{object, 0, 0, 0};
            if (!objectOffset(object, at) || !references(at, visit.first, visit.count)) {
                return false;
            }
            state[object] = State::Open;
            nodes[object] = 1;
            stack.push_back(visit);
            return true;
        };
        if (!open(_top)) {
            return false;
        }
        while (!stack.empty()) {
            Visit& visit = stack.back();
            if (visit.next == visit.count) {
                state[visit.object] = State::Done;
                stack.pop_back();
                continue;
            }
            uint64_t child = 0;
            if (!read(visit.first + visit.next * _refSize, _refSize, child) || child >= _count ||
                state[child] == State::Open) {
                return false;
            }
            if (state[child] == State::New) {
                // Read again once the child is done. `visit` is not used past here: opening
                // may move the stack.
                if (!open(child)) {
                    return false;
                }
                continue;
            }
            ++visit.next;
            uint64_t parent = visit.object;
            uint64_t at = 0;
            objectOffset(child, at);
            if (kindAt(at) != kUid) {
                height[parent] = std::max(height[parent], height[child] + 1);
            }
            nodes[parent] += nodes[child];
            if (height[parent] > kMaxDepth || nodes[parent] > _size) {
                return false;
            }
        }
        return true;
    }

    const unsigned char* _bytes;
    size_t _size;
    uint64_t _offsetSize = 0;
    uint64_t _refSize = 0;
    uint64_t _count = 0;
    uint64_t _top = 0;
    uint64_t _table = 0;
    bool _valid = false;
};

// Where a node stands in the binary list it was read from; none for XML.
struct Origin {
    const BinaryListCheck* list = nullptr;
    uint64_t object = 0;

    Origin item(uint64_t index) const {
        return list ? Origin{list, list->reference(object, index)} : Origin{};
    }
    Origin value(uint64_t entry) const {
        return list ? Origin{list, list->value(object, entry)} : Origin{};
    }
    bool isSingleReal() const { return list && list->isSingleReal(object); }
};

std::optional<PlistValue> fromNode(plist_t node, int depth, Origin origin);

std::optional<PlistValue> fromArray(plist_t node, int depth, Origin origin) {
    PlistValue result = PlistValue::array();
    uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(node, i);
        if (!item) {
            return std::nullopt;
        }
        if (plist_get_node_type(item) == PLIST_UID) {
            continue;
        }
        std::optional<PlistValue> value = fromNode(item, depth + 1, origin.item(i));
        if (!value) {
            return std::nullopt;
        }
        result.items().push_back(std::move(*value));
    }
    return result;
}

std::optional<PlistValue> fromDictionary(plist_t node, int depth, Origin origin) {
    PlistValue result = PlistValue::dictionary();
    plist_dict_iter rawIter = nullptr;
    plist_dict_new_iter(node, &rawIter);
    std::unique_ptr<void, FreeDeleter> iter(rawIter);
    // libplist keeps the entries in the list's order.
    for (uint64_t entry = 0;; ++entry) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter.get(), &rawKey, &item);
        std::unique_ptr<char, FreeDeleter> key(rawKey);
        if (!item) {
            return result;
        }
        if (!key) {
            return std::nullopt;
        }
        if (plist_get_node_type(item) == PLIST_UID) {
            continue;
        }
        std::optional<PlistValue> value = fromNode(item, depth + 1, origin.value(entry));
        if (!value) {
            return std::nullopt;
        }
        result.entries().emplace(key.get(), std::move(*value));
    }
}

std::optional<PlistValue> fromNode(plist_t node, int depth, Origin origin) {
    if (depth > kMaxDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue::boolean(value != 0);
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistValue::integer(static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            return origin.isSingleReal() ? PlistValue::singleReal(static_cast<float>(value))
                                         : PlistValue::real(value);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return PlistValue::string(text ? std::string(text, length) : std::string());
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return PlistValue::data(bytes ? std::string(bytes, length) : std::string());
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            return PlistValue::date(seconds + micros / 1e6);
        }
        case PLIST_ARRAY:
            return fromArray(node, depth, origin);
        case PLIST_DICT:
            return fromDictionary(node, depth, origin);
        default:
            return std::nullopt;
    }
}

PlistHandle toNode(const PlistValue& value, int depth) {
    if (depth > kMaxDepth) {
        return nullptr;
    }
    switch (value.kind()) {
        case PlistValue::Kind::Boolean:
            return PlistHandle(plist_new_bool(value.booleanValue() ? 1 : 0));
        case PlistValue::Kind::Integer:
            return PlistHandle(plist_new_uint(static_cast<uint64_t>(value.integerValue())));
        case PlistValue::Kind::Real:
            return PlistHandle(plist_new_real(value.realValue()));
        case PlistValue::Kind::String:
            if (!isValidUTF8(value.bytes())) {
                return nullptr;
            }
            return PlistHandle(plist_new_string(value.bytes().c_str()));
        case PlistValue::Kind::Data:
            return PlistHandle(plist_new_data(value.bytes().data(), value.bytes().size()));
        case PlistValue::Kind::Date: {
            double seconds = value.realValue();
            if (!(seconds >= std::numeric_limits<int32_t>::min() &&
                  seconds < std::numeric_limits<int32_t>::max())) {
                return nullptr;
            }
            auto whole = static_cast<int32_t>(seconds);
            return PlistHandle(
                plist_new_date(whole, static_cast<int32_t>((seconds - whole) * 1e6)));
        }
        case PlistValue::Kind::Array: {
            PlistHandle array(plist_new_array());
            for (const PlistValue& item : value.items()) {
                PlistHandle child = toNode(item, depth + 1);
                if (!child) {
                    return nullptr;
                }
                plist_array_append_item(array.get(), child.release());
            }
            return array;
        }
        case PlistValue::Kind::Dictionary: {
            PlistHandle dict(plist_new_dict());
            for (const auto& [key, item] : value.entries()) {
                PlistHandle child = toNode(item, depth + 1);
                if (!child || !isValidUTF8(key)) {
                    return nullptr;
                }
                plist_dict_set_item(dict.get(), key.c_str(), child.release());
            }
            return dict;
        }
    }
    return nullptr;
}

// libplist builds and frees XML lists by recursion too, so a file nested a million arrays
// deep overflows the stack. This counts the open arrays and dictionaries of the text and
// refuses nesting that reading would refuse anyway. It has to lex the text as libplist does,
// or closing tags the reader passes over would pay for real nesting: a processing instruction
// ends at "?>", a DOCTYPE at its first ">" or, with an internal subset, at "]>", and a tag at
// its ">", all three passing over double-quoted text; a comment ends at "-->" and character
// data at "]]>". Where the reader stops with an error, nothing after it is read, so how the
// rest is counted does not matter.
class XmlNestingScan {
public:
    explicit XmlNestingScan(std::string_view text) : _text(text) {}

    bool isBounded() const {
        size_t open = 0;
        for (size_t at = _text.find('<'); at < _text.size(); at = _text.find('<', at)) {
            at = pastMarkup(at, open);
            if (open > size_t{kMaxDepth} + 1) {
                return false;
            }
        }
        return true;
    }

private:
    bool startsAt(size_t at, std::string_view word) const {
        return _text.compare(at, word.size(), word) == 0;
    }

    // The first place from `at` on where `matches` holds, passing over double-quoted text;
    // the end of the text when there is none.
    template <class Matches>
    size_t findOutsideQuotes(size_t at, Matches matches) const {
        while (at < _text.size() && !matches(at)) {
            if (_text[at] == '"') {
                at = std::min(_text.find('"', at + 1), _text.size());
            }
            ++at;
        }
        return std::min(at, _text.size());
    }

    size_t pastOutsideQuotes(size_t at, std::string_view end) const {
        const size_t found = findOutsideQuotes(at, [&](size_t i) { return startsAt(i, end); });
        return std::min(found + end.size(), _text.size());
    }

    size_t past(size_t at, std::string_view end) const {
        const size_t found = _text.find(end, at);
        return found == std::string_view::npos ? _text.size() : found + end.size();
    }

    // Past the markup that starts at the '<' at `at`, with the arrays and dictionaries it
    // opens or closes counted in `open`, which never drops below zero.
    size_t pastMarkup(size_t at, size_t& open) const {
        if (startsAt(at, "<?")) {
            return pastOutsideQuotes(at + 1, "?>");
        }
        if (startsAt(at, "<!--")) {
            return past(at + 4, "-->");
        }
        if (startsAt(at, "<![CDATA[")) {
            return past(at + 9, "]]>");
        }
        if (startsAt(at, "<!DOCTYPE")) {
            return pastDoctype(at + 9);
        }
        return pastTag(at + 1, open);
    }

    size_t pastDoctype(size_t at) const {
        const size_t stop =
            findOutsideQuotes(at, [&](size_t i) { return _text[i] == '[' || _text[i] == '>'; });
        if (stop < _text.size() && _text[stop] == '[') {
            return pastOutsideQuotes(stop, "]>");
        }
        return std::min(stop + 1, _text.size());
    }

    size_t pastTag(size_t at, size_t& open) const {
        const size_t nameEnd = std::min(_text.find_first_of(" \t\r\n<>", at), _text.size());
        const size_t end = findOutsideQuotes(
            nameEnd, [&](size_t i) { return _text[i] == '<' || _text[i] == '>'; });
        if (end == _text.size() || _text[end] == '<') {
            return end;  // the reader refuses a tag cut short
        }
        std::string_view name = _text.substr(at, nameEnd - at);
        const bool empty = _text[end - 1] == '/';
        if (empty && !name.empty() && name.back() == '/') {
            name.remove_suffix(1);
        }
        if (!empty && (name == "array" || name == "dict")) {
            ++open;
        } else if ((name == "/array" || name == "/dict") && open > 0) {
            --open;
        }
        return end + 1;
    }

    std::string_view _text;
};

}  // namespace

std::optional<PlistValue> parsePropertyList(const char* bytes, size_t size) {
    if (!bytes || size > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    const bool binary = plist_is_binary(bytes, static_cast<uint32_t>(size));
    const BinaryListCheck list(reinterpret_cast<const unsigned char*>(bytes), size);
    const bool passes =
        binary ? list.passes() : XmlNestingScan(std::string_view(bytes, size)).isBounded();
    if (!passes) {
        return std::nullopt;
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes, static_cast<uint32_t>(size), &raw);
    PlistHandle root(raw);
    if (!root) {
        return std::nullopt;
    }
    return fromNode(root.get(), 0, binary ? Origin{&list, list.top()} : Origin{});
}

std::optional<PlistValue> readPropertyListFile(const std::string& path) {
    std::optional<std::string> bytes = FileManager::shared().contentsAtPath(path);
    if (!bytes) {
        return std::nullopt;
    }
    return parsePropertyList(bytes->data(), bytes->size());
}

std::optional<std::string> propertyListXML(const PlistValue& root) {
    PlistHandle node = toNode(root, 0);
    if (!node) {
        return std::nullopt;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    if (!xml) {
        return std::nullopt;
    }
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

bool writePropertyListFile(const PlistValue& root, const std::string& path) {
    std::optional<std::string> xml = propertyListXML(root);
    return xml && FileManager::shared().writeAtomically(path, *xml);
}

}  // namespace host
