#include "orvex/x3d/io/PugiLoader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "orvex/core/SFString.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/NumberScanner.h"
#include "orvex/core/detail/ParsingPool.h"
#include "orvex/core/detail/WorkingDirectory.h"
#include "orvex/kernel/Progress.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/PugiFileElement.h"
#include "orvex/x3d/io/SceneBuilder.h"

namespace Orvex {
namespace X3D {

namespace {

// Reads [from, to) of the file at its offsets; false with errno set.
bool readRange(int fd, char* buffer, std::size_t from, std::size_t to) {
    while (from < to) {
        ssize_t n = pread(fd, buffer + from, to - from, static_cast<off_t>(from));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // the file shrank while read
            return false;
        }
        from += static_cast<std::size_t>(n);
    }
    return true;
}

// A big file is read in pieces on the parsing pool: copying it out of the page cache into
// fresh pages is most of a read's time, and the pieces are the same bytes.
struct PieceReading {
    int fd;
    char* buffer;
    std::size_t size;
    std::size_t pieces;
    std::atomic<int> error{0};

    static void read(void* context, std::size_t i) {
        auto& r = *static_cast<PieceReading*>(context);
        std::size_t const from = r.size / r.pieces * i;
        std::size_t const to = i + 1 == r.pieces ? r.size : r.size / r.pieces * (i + 1);
        if (!readRange(r.fd, r.buffer, from, to)) {
            int expected = 0;
            r.error.compare_exchange_strong(expected, errno);
        }
    }
};

// The text of a file. A large one is mapped pages of its own, so that the pages the walk
// has passed can be given back while the graph grows (`release`).
class FileBuffer {
  public:
    FileBuffer() = default;
    FileBuffer(FileBuffer const&) = delete;
    FileBuffer& operator=(FileBuffer const&) = delete;
    ~FileBuffer() { reset(); }

    /// Room for `size` bytes (at least one); false when there is no memory.
    bool allocate(std::size_t size) {
        reset();
        if (size >= mappedFrom) {
            void* pages =
                mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (pages != MAP_FAILED) {
                data_ = static_cast<char*>(pages);
                size_ = size;
                released_ = data_;
                return true;
            }
        }
        data_ = new (std::nothrow) char[size ? size : 1];
        return data_ != nullptr;
    }
    char* get() const { return data_; }
    /// Gives back the whole pages before `end` (read back as zeros from then on); nothing
    /// when the text is not mapped or `end` lies outside it.
    void release(char const* end) {
        if (size_ == 0 || end < data_ || end > data_ + size_) return;
        auto const page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        auto const last = reinterpret_cast<std::uintptr_t>(end) / page * page;
        auto const first = reinterpret_cast<std::uintptr_t>(released_);
        if (last <= first) return;
        // Advice only: when refused, the pages stay.
        if (madvise(released_, last - first, MADV_DONTNEED) == 0)
            released_ = reinterpret_cast<char*>(last);
    }
    void reset() {
        if (size_ != 0)
            munmap(data_, size_);
        else
            delete[] data_;
        data_ = nullptr;
        size_ = 0;
        released_ = nullptr;
    }

  private:
    // Below this, the pages a walk could give back are not worth a mapping of their own.
    static constexpr std::size_t mappedFrom = std::size_t{64} << 10;

    char* data_ = nullptr;
    std::size_t size_ = 0;      // of the mapping; 0: allocated with new[]
    char* released_ = nullptr;  // pages before it are given back
};

// The whole file, or false with errno set.
bool readWhole(char const* name, FileBuffer& buffer, std::size_t& size) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        size = static_cast<std::size_t>(st.st_size);
        ok = buffer.allocate(size);
        if (!ok) errno = ENOMEM;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    if (ok) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    if (ok) {
        // Pieces of 4 MB at least: on smaller files, waking the threads costs what they save.
        unsigned const threads = Orvex::detail::parsingThreads();
        std::size_t const pieces = std::min<std::size_t>(
            size / (16 * Orvex::detail::parallelPieceSize()), std::size_t{threads} * 2);
        if (threads > 1 && pieces >= 2) {
            PieceReading reading{fd, buffer.get(), size, pieces};
            Orvex::detail::runTasks(threads, pieces, &PieceReading::read, &reading);
            ok = reading.error.load() == 0;
            if (!ok) errno = reading.error.load();
        } else {
            ok = readRange(fd, buffer.get(), 0, size);
        }
    }
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

enum class Encoding { utf8, latin1, other, utf16le, utf16be, utf32 };

// The encoding of the file from its first bytes and its XML declaration; `name` gets the
// declared name of an encoding this reader does not convert. A file in UTF-16 or UTF-32
// shows it by its byte order mark or, as XML has it, by the zero bytes of the "<?" of its
// declaration; any other file is UTF-8 until its declaration says otherwise.
Encoding sniffEncoding(char const* p, std::size_t n, std::string& name) {
    auto starts = [&](std::initializer_list<unsigned> bytes) {
        if (n < bytes.size()) return false;
        std::size_t i = 0;
        for (unsigned b : bytes)
            if (static_cast<unsigned char>(p[i++]) != b) return false;
        return true;
    };
    if (starts({0xFF, 0xFE, 0, 0}) || starts({0, 0, 0xFE, 0xFF}) || starts({'<', 0, 0, 0}) ||
        starts({0, 0, 0, '<'}))
        return Encoding::utf32;
    if (starts({0xFF, 0xFE}) || starts({'<', 0, '?', 0})) return Encoding::utf16le;
    if (starts({0xFE, 0xFF}) || starts({0, '<', 0, '?'})) return Encoding::utf16be;
    if (n < 5 || std::strncmp(p, "<?xml", 5) != 0) return Encoding::utf8;
    std::size_t end = 5;
    while (end + 1 < n && end < 1024 && !(p[end] == '?' && p[end + 1] == '>')) ++end;
    std::string declaration(p, end);
    std::size_t at = declaration.find("encoding");
    if (at == std::string::npos) return Encoding::utf8;
    at = declaration.find_first_of("\"'", at);
    if (at == std::string::npos) return Encoding::utf8;
    std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string::npos) return Encoding::utf8;
    name = declaration.substr(at + 1, close - at - 1);
    std::string lower;
    for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "utf-8" || lower == "utf8" || lower == "us-ascii" || lower == "ascii")
        return Encoding::utf8;
    if (lower == "iso-8859-1" || lower == "iso8859-1" || lower == "iso_8859-1" ||
        lower == "latin1" || lower == "latin-1" || lower == "l1")
        return Encoding::latin1;
    return Encoding::other;
}

// ISO-8859-1 to UTF-8.
std::unique_ptr<char[]> fromLatin1(char const* p, std::size_t n, std::size_t& size) {
    std::size_t high = 0;
    for (std::size_t i = 0; i < n; ++i) high += static_cast<unsigned char>(p[i]) >> 7;
    size = n + high;
    std::unique_ptr<char[]> out(new (std::nothrow) char[size ? size : 1]);
    if (!out) return out;
    char* o = out.get();
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-16 to UTF-8, up to the first unit that is not part of a character (an unpaired
// surrogate, or an odd byte at the end): `whole` tells whether the conversion got through.
std::unique_ptr<char[]> fromUtf16(char const* p, std::size_t n, bool bigEndian, std::size_t& size,
                                  bool& whole) {
    // Three bytes at most for each unit; a surrogate pair gives four for two.
    std::unique_ptr<char[]> out(new (std::nothrow) char[n / 2 * 3 + 1]);
    size = 0;
    whole = true;
    if (!out) return out;
    auto const* b = reinterpret_cast<unsigned char const*>(p);
    auto unit = [&](std::size_t i) -> unsigned long {
        return bigEndian ? (b[i] << 8u) | b[i + 1] : (b[i + 1] << 8u) | b[i];
    };
    char* o = out.get();
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        unsigned long cp = unit(i);
        if (cp >= 0xDC00 && cp <= 0xDFFF) break;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned long low = i + 3 < n ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) break;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (cp < 0x80) {
            *o++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *o++ = static_cast<char>(0xC0 | (cp >> 6));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (cp >> 12));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    whole = i == n;
    size = static_cast<std::size_t>(o - out.get());
    return out;
}

// The text of a file in `encoding` as UTF-8, in `converted` when it had to be converted
// (else `text` and `size` stay); `whole` is false when the conversion stopped early.
// Throws std::bad_alloc when there is no memory for the converted text.
void toUtf8(Encoding encoding, char*& text, std::size_t& size, std::unique_ptr<char[]>& converted,
            bool& whole) {
    whole = true;
    if (encoding == Encoding::latin1)
        converted = fromLatin1(text, size, size);
    else if (encoding == Encoding::utf16le || encoding == Encoding::utf16be)
        converted = fromUtf16(text, size, encoding == Encoding::utf16be, size, whole);
    else
        return;
    if (!converted) throw std::bad_alloc();
    text = converted.get();
}

// The offset of the first byte that is not part of well-formed UTF-8 or starts a character
// XML does not allow, or `n`; with `asciiOnly`, of the first byte that is not ASCII too.
std::size_t firstInvalid(char const* text, std::size_t n, bool asciiOnly, bool& notAscii) {
    auto const* p = reinterpret_cast<unsigned char const*>(text);
    std::size_t i = 0;
    notAscii = false;
    while (i < n) {
        // Eight plain characters at a time: every byte from 0x20 to 0x7F, so that adding
        // 0x60 sets the top bit of each and carries into none.
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            std::uint64_t const top = 0x8080808080808080ull;
            if ((w & top) == 0 && ((w + 0x6060606060606060ull) & top) == top) {
                i += 8;
                continue;
            }
        }
        unsigned c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) return i;
            ++i;
            continue;
        }
        if (asciiOnly) {
            notAscii = true;
            return i;
        }
        std::size_t len;
        unsigned long cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return i;
        }
        if (i + len > n) return i;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates, beyond U+10FFFF and the two non-characters XML excludes.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return i;
        i += len;
    }
    return n;
}

// firstInvalid over a big text, its pieces checked on the parsing pool. Pieces start at
// ASCII bytes, which no character crosses, so each piece's first fault is where the whole
// text's check would find it; the first piece with one gives the answer.
struct PieceCheck {
    char const* text;
    bool asciiOnly;
    std::vector<std::size_t> starts;  // of each piece, and the text's end
    std::vector<std::size_t> faults;  // each piece's first fault, or its end
    std::vector<char> notAscii;

    static void check(void* context, std::size_t i) {
        auto& c = *static_cast<PieceCheck*>(context);
        std::size_t const from = c.starts[i];
        bool notAscii = false;
        c.faults[i] =
            from + firstInvalid(c.text + from, c.starts[i + 1] - from, c.asciiOnly, notAscii);
        c.notAscii[i] = notAscii;
    }
};

std::size_t firstInvalidOfAll(char const* text, std::size_t n, bool asciiOnly, bool& notAscii) {
    unsigned const threads = Orvex::detail::parsingThreads();
    std::size_t const pieces = std::min<std::size_t>(n / (16 * Orvex::detail::parallelPieceSize()),
                                                     std::size_t{threads} * 2);
    if (threads <= 1 || pieces < 2) return firstInvalid(text, n, asciiOnly, notAscii);
    PieceCheck c{text, asciiOnly, {}, std::vector<std::size_t>(pieces), std::vector<char>(pieces)};
    c.starts.push_back(0);
    for (std::size_t i = 1; i < pieces; ++i) {
        std::size_t at = std::max(n / pieces * i, c.starts.back());
        while (at < n && static_cast<unsigned char>(text[at]) >= 0x80) ++at;
        c.starts.push_back(at);
    }
    c.starts.push_back(n);
    Orvex::detail::runTasks(threads, pieces, &PieceCheck::check, &c);
    notAscii = false;
    for (std::size_t i = 0; i < pieces; ++i) {
        if (c.faults[i] != c.starts[i + 1]) {
            notAscii = c.notAscii[i] != 0;
            return c.faults[i];
        }
    }
    return n;
}

bool isElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

// The offset of the first byte that is not white space (the size when there is none).
std::size_t firstContent(char const* text, std::size_t size) {
    std::size_t i = 0;
    while (i < size && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    return i;
}

}  // namespace

PugiLoader::PugiLoader(Creator* creator)
    : X3DXmlLoader(creator), builder_(new SceneBuilder(creator)) {}

PugiLoader::~PugiLoader() = default;

namespace {

// One load: the file's text, its parse and the walk that drives the builder.
class Reading {
  public:
    Reading(SFString const& file, SceneBuilder& builder, LoadReport& report, Progress* progress)
        : file_(file), builder_(builder), report_(report), progress_(progress) {}

    // Reads the file (from the working directory) into the builder; false when it cannot be
    // read at all (already reported).
    bool run(char const* bareName);

  private:
    // Stops the reading with its line: the line of `offset` in the text, plus `linesAfter`
    // for a fault found inside a value whose line ends the parse may have changed.
    void fail(std::size_t offset, std::string const& message, unsigned long long linesAfter = 0);
    unsigned long long lineAt(std::size_t offset) const;
    // The reason of a failed reference, which names where it stands.
    std::string referenceFault(std::string const& where) const;
    bool checkElement(pugi::xml_node element);
    // Character content, and what else stands between elements: comments, the XML and the
    // document type declaration, each where XML allows it.
    bool checkText(pugi::xml_node node);
    bool checkComment(pugi::xml_node comment);
    // Whether the comment or CDATA section that pugixml gave up at `offset` was left open
    // to the end of the file, rather than malformed at its start.
    bool leftOpen(std::size_t offset, char const* opening) const;
    // The first element from `n` on among its siblings, checking the text passed over;
    // null at the end or on an error (then failed_ is set).
    pugi::xml_node elementFrom(pugi::xml_node n);
    void walk(pugi::xml_node top, pugi::xml_node stopAt);
    // pugixml gives an empty name or value as a text of its own, outside the buffer.
    std::size_t offsetOf(char const* p) const {
        return p >= text_ && p <= text_ + size_ ? static_cast<std::size_t>(p - text_) : size_;
    }

    SFString const& file_;
    SceneBuilder& builder_;
    LoadReport& report_;
    Progress* progress_;
    char const* bareName_ = nullptr;
    char* text_ = nullptr;
    std::size_t skipped_ = 0;  // bytes of a byte order mark before text_
    std::size_t size_ = 0;     // of the text parsed
    Encoding encoding_ = Encoding::utf8;
    bool failed_ = false;
    bool doctypeSeen_ = false;
    bool afterRoot_ = false;  // the root element has been read
    SFString scratch_;
    std::vector<PugiFileElement::Attribute> attributes_;  // of the element being read
    FileBuffer buffer_;                                   // the file's text as read
};

unsigned long long Reading::lineAt(std::size_t offset) const {
    // The text was changed by the parse in place: count in the file once more, converted
    // as it was for the parse, so that offsets are the same.
    FileBuffer raw;
    std::size_t size = 0;
    if (!readWhole(bareName_, raw, size) || size < skipped_) return 0;
    char* text = raw.get() + skipped_;
    size -= skipped_;
    std::unique_ptr<char[]> converted;
    bool whole = true;
    toUtf8(encoding_, text, size, converted, whole);
    std::size_t const end = offset < size ? offset : size;
    unsigned long long line = 1;
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= size || text[i + 1] != '\n'))) ++line;
    return line;
}

void Reading::fail(std::size_t offset, std::string const& message, unsigned long long linesAfter) {
    failed_ = true;
    if (report_.fatalError) return;
    unsigned long long line = lineAt(offset) + linesAfter;
    LogLine() << "PugiLoader::fatalError: " << message << " in " << file_ << " at line: " << line;
    report_.fatalError = true;
    report_.line = line;
    report_.message = message;
}

bool Reading::checkElement(pugi::xml_node element) {
    attributes_.clear();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        char const* value = a.value();
        // '&' and '<' are rare in attribute values; a look for each is a fast pass.
        if (std::strchr(value, '<')) {
            fail(offsetOf(element.name()),
                 std::string("'<' in the value of attribute ") + a.name());
            return false;
        }
        bool references = std::strchr(value, '&') != nullptr;
        if (references && !PugiFileElement::expandReferences(value, scratch_)) {
            fail(offsetOf(element.name()), referenceFault(std::string("attribute ") + a.name()));
            return false;
        }
        attributes_.push_back({a.name(), value, references});
    }
    std::size_t const n = attributes_.size();
    char const* twice = nullptr;
    if (n <= 16) {
        for (std::size_t i = 0; i < n && !twice; ++i)
            for (std::size_t j = i + 1; j < n && !twice; ++j) {
                char const* x = attributes_[i].name;
                char const* y = attributes_[j].name;
                if (x[0] == y[0] && std::strcmp(x, y) == 0) twice = x;
            }
    } else {
        // A set only for the rare element with many attributes.
        std::unordered_set<std::string> names;
        for (std::size_t i = 0; i < n && !twice; ++i)
            if (!names.insert(attributes_[i].name).second) twice = attributes_[i].name;
    }
    if (twice) {
        fail(offsetOf(element.name()), std::string("attribute ") + twice + " given twice");
        return false;
    }
    return true;
}

std::string Reading::referenceFault(std::string const& where) const {
    std::string text = "reference to an undefined entity or malformed reference in " + where;
    if (report_.declaresEntities)
        text += " (the file declares entities, which only the Xerces reader expands)";
    return text;
}

bool Reading::checkComment(pugi::xml_node comment) {
    // XML allows no "--" inside a comment and no '-' right before its end.
    char const* value = comment.value();
    char const* at = std::strstr(value, "--");
    std::size_t const length = std::strlen(value);
    if (!at && length > 0 && value[length - 1] == '-') at = value + length - 1;
    if (!at) return true;
    unsigned long long lines = 0;
    for (char const* p = value; p < at; ++p)
        if (*p == '\n' || (*p == '\r' && p[1] != '\n')) ++lines;
    fail(offsetOf(value), "'--' inside a comment", lines);
    return false;
}

bool Reading::checkText(pugi::xml_node node) {
    switch (node.type()) {
        case pugi::node_cdata:
            if (builder_.wantsText()) builder_.characters(node.value());
            return true;
        case pugi::node_comment:
            return checkComment(node);
        case pugi::node_declaration:
            // pugixml refuses one inside an element itself.
            if (offsetOf(node.name()) == 2) return true;
            fail(offsetOf(node.name()), "the XML declaration is not at the very start of the file");
            return false;
        case pugi::node_doctype:
            if (afterRoot_ || doctypeSeen_) {
                fail(offsetOf(node.value()), afterRoot_ ? "a document type declaration after the "
                                                          "root element"
                                                        : "a second document type declaration");
                return false;
            }
            doctypeSeen_ = true;
            if (std::strstr(node.value(), "<!ENTITY")) report_.declaresEntities = true;
            return true;
        case pugi::node_pcdata:
            break;
        default:
            return true;
    }
    char const* value = node.value();
    bool references = std::strchr(value, '&') != nullptr;
    if (references && !PugiFileElement::expandReferences(value, scratch_)) {
        fail(offsetOf(value), referenceFault("character content"));
        return false;
    }
    if (builder_.wantsText()) builder_.characters(references ? scratch_ : SFString(value));
    return true;
}

pugi::xml_node Reading::elementFrom(pugi::xml_node n) {
    for (; n; n = n.next_sibling()) {
        if (isElement(n)) return n;
        if (!checkText(n)) return pugi::xml_node();
    }
    return n;
}

void Reading::walk(pugi::xml_node top, pugi::xml_node stopAt) {
    std::size_t elements = 0;
    pugi::xml_node node = top;
    for (;;) {
        if (node == stopAt || !checkElement(node)) return;
        SFString name(node.name());
        if ((++elements & 255) == 0) {
            // The text before this element has been read: what the graph copied of it is
            // its own, and the open elements' names are not looked at again.
            buffer_.release(node.name());
            if (progress_) progress_->setProgress(static_cast<int>(offsetOf(node.name()) / 1024));
        }
        PugiFileElement element(node.name(), attributes_.data(),
                                static_cast<int>(attributes_.size()));
        if (builder_.inSkipped() &&
            !(builder_.readsDefinitions() && element.findAttribute("DEF") != -1)) {
            if (!builder_.skipElement(name)) {
                fail(offsetOf(node.name()), "elements nested deeper than " +
                                                std::to_string(SceneBuilder::readDepthLimit) +
                                                " levels: the rest of the file is not read");
                return;
            }
        } else {
            builder_.startElement(name, element);
        }
        pugi::xml_node child = elementFrom(node.first_child());
        if (failed_) return;
        if (child) {
            node = child;
            continue;
        }
        // Close elements until one has a next sibling element.
        for (;;) {
            builder_.endElement();
            if (node == top) return;
            pugi::xml_node next = elementFrom(node.next_sibling());
            if (failed_) return;
            // A closed element is not looked at again. pugixml fills its pages in document
            // order and frees a page once all it holds is removed, so the graph grows into
            // the memory the walk leaves behind instead of on top of the whole document.
            pugi::xml_node parent = node.parent();
            parent.remove_child(node);
            if (next) {
                node = next;
                break;
            }
            node = parent;
        }
    }
}

bool Reading::leftOpen(std::size_t offset, char const* opening) const {
    // pugixml gives the start of the content, or the end of the text when it only looked
    // for the end; a malformed opening it gives where the opening goes wrong. The '<' of
    // the opening may have become the end of the text before it.
    std::size_t const n = std::strlen(opening);
    return offset + 1 >= size_ || (offset >= n && std::memcmp(text_ + offset - n, opening, n) == 0);
}

bool Reading::run(char const* bareName) {
    bareName_ = bareName;
    FileBuffer& buffer = buffer_;
    std::size_t size = 0;
    if (!readWhole(bareName, buffer, size)) {
        std::string why = std::strerror(errno);
        LogLine() << "PugiLoader::load: unable to read " << file_ << ": " << why << "!";
        report_.fatalError = true;
        report_.message = "unable to read " + file_ + ": " + why;
        return false;
    }
    std::size_t const fileSize = size;
    if (progress_) progress_->setTotalSteps(static_cast<int>(size / 1024));
    text_ = buffer.get();
    if (size >= 3 && std::memcmp(text_, "\xEF\xBB\xBF", 3) == 0) skipped_ = 3;
    std::string encodingName;
    encoding_ = sniffEncoding(text_ + skipped_, size - skipped_, encodingName);
    if (encoding_ == Encoding::utf32) {
        fail(0, "UTF-32 files are not read by this reader");
        return true;
    }
    if ((encoding_ == Encoding::utf16le && std::memcmp(text_, "\xFF\xFE", 2) == 0) ||
        (encoding_ == Encoding::utf16be && std::memcmp(text_, "\xFE\xFF", 2) == 0))
        skipped_ = 2;
    text_ += skipped_;
    size -= skipped_;
    std::unique_ptr<char[]> converted;
    bool whole = true;
    toUtf8(encoding_, text_, size, converted, whole);
    if (converted) buffer.reset();
    size_ = size;
    // The first fault of the text itself: a byte, or the end of a conversion cut short.
    bool notAscii = false;
    std::size_t bad = firstInvalidOfAll(text_, size, encoding_ == Encoding::other, notAscii);
    bool const clean = bad == size && whole;
    std::string badText;
    if (bad != size) {
        if (notAscii)
            badText = "the encoding " + encodingName + " is not read by this reader";
        else if (static_cast<unsigned char>(text_[bad]) < 0x80)
            badText = "character " + std::to_string(static_cast<int>(text_[bad])) +
                      " is not allowed in XML";
        else
            badText = "invalid UTF-8";
    } else if (!whole) {
        badText = "invalid UTF-16";
    }

    pugi::xml_document doc;
    // Attribute whitespace normalised as XML does; references expanded later and only
    // where read, after the check of the walk.
    // A lossless build keeps character content: line ends as XML reads them, CDATA too.
    // Comments and the declarations are checked where they stand.
    unsigned options = pugi::parse_wconv_attribute | pugi::parse_comments |
                       pugi::parse_declaration | pugi::parse_doctype;
    if (builder_.getLossless() || builder_.expandsPrototypes())
        options |= pugi::parse_eol | pugi::parse_cdata;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text_, bad, options, pugi::encoding_utf8);
    if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
    // The nodes read each number list once: the pages of big ones are given back as they
    // are read, so that the file's text and its numbers are not both whole in memory.
    DisposableListText disposable(text_, text_ + size_);
    pugi::xml_node top = elementFrom(doc.first_child());
    if (failed_) return true;
    // A start tag cut short left its element in the document: it is not read.
    pugi::xml_node stopAt;
    if (parsed.status == pugi::status_bad_start_element ||
        parsed.status == pugi::status_bad_attribute) {
        for (pugi::xml_node n = doc.last_child(); n && isElement(n); n = n.last_child()) stopAt = n;
    }
    if (top) {
        walk(top, stopAt);
        afterRoot_ = true;
        if (!failed_ && clean && parsed) {
            pugi::xml_node more = elementFrom(top.next_sibling());
            if (more) fail(offsetOf(more.name()), "an element after the root element");
        }
    }
    if (!failed_) {
        auto const offset = static_cast<std::size_t>(parsed.offset);
        if (!clean)
            fail(bad, badText);
        else if (parsed.status == pugi::status_no_document_element)
            fail(firstContent(text_, size), parsed.description());  // not where pugixml gave up
        else if ((parsed.status == pugi::status_bad_comment && leftOpen(offset, "!--")) ||
                 (parsed.status == pugi::status_bad_cdata && leftOpen(offset, "![CDATA[")))
            // Named where the file ends, as the Xerces-C reader names it.
            fail(size, parsed.status == pugi::status_bad_comment
                           ? "a comment left open to the end of the file"
                           : "a CDATA section left open to the end of the file");
        else if (!parsed)
            fail(offset, parsed.description());
    }
    if (progress_) progress_->setProgress(static_cast<int>(fileSize / 1024));
    return true;
}

}  // namespace

Scene* PugiLoader::load(char const* fileName, bool fileValidation) const {
    report_ = LoadReport();
    builder_->setLossless(lossless_);
    builder_->startDocument();
    if (!fileName) return nullptr;
    SFString name(fileName);
    if (fileValidation && !validationSaid_) {
        LogLine() << "warning: PugiLoader: DTD and schema validation needs the Xerces reader; only "
                     "the face sets are validated!";
        validationSaid_ = true;
    }
    struct stat st;
    if (stat(fileName, &st) == 0 && !S_ISREG(st.st_mode)) {
        LogLine() << "PugiLoader::load: " << name << " is not a regular file!";
        return nullptr;
    }
    // Relative names inside the file resolve against the file's own directory.
    Orvex::detail::WorkingDirectory saved("PugiLoader::load");
    if (!saved.saved() || !saved.enter(name.getPath())) return nullptr;
    std::string const file = Orvex::detail::WorkingDirectory::resolve(name.getFile());
    try {
        Reading(name, *builder_, report_, progress_).run(file.c_str());
    } catch (...) {
        // std::bad_alloc, or an exception of a node class
        LogLine() << "PugiLoader::load: unexpected Exception!";
        if (!report_.fatalError) {
            report_.fatalError = true;
            report_.message = "unexpected Exception";
        }
    }
    builder_->endDocument();
    report_.skipped = builder_->getSkipped();
    if (!saved.restore()) {
        builder_->releaseUnreturned(nullptr);
        return nullptr;
    }
    Scene* scene = dynamic_cast<Scene*>(builder_->getRoot());
    builder_->releaseUnreturned(scene);
    if (scene) scene->setFileName(name);
    return scene;
}

}  // namespace X3D
}  // namespace Orvex
