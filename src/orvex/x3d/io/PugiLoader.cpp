#include "orvex/x3d/io/PugiLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "orvex/core/SFString.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/WorkingDirectory.h"
#include "orvex/kernel/Progress.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/PugiFileElement.h"
#include "orvex/x3d/io/SceneBuilder.h"

namespace Orvex {
namespace X3D {

namespace {

// The whole file, or false with errno set.
bool readWhole(char const* name, std::unique_ptr<char[]>& buffer, std::size_t& size) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        size = static_cast<std::size_t>(st.st_size);
        buffer.reset(new (std::nothrow) char[size ? size : 1]);
        ok = buffer != nullptr;
        if (!ok) errno = ENOMEM;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    if (ok) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    std::size_t done = 0;
    while (ok && done < size) {
        ssize_t n = read(fd, buffer.get() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            if (n == 0) errno = EIO;  // the file shrank while read
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

enum class Encoding { utf8, latin1, other, wide };

// The encoding of the file from its first bytes and its XML declaration; `name` gets the
// declared name of an encoding this reader does not convert.
Encoding sniffEncoding(char const* p, std::size_t n, std::string& name) {
    auto byte = [&](std::size_t i) { return i < n ? static_cast<unsigned char>(p[i]) : 256u; };
    // Byte order marks and the zero bytes of "<" in UTF-16 and UTF-32.
    if ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE) ||
        (n >= 2 && (byte(0) == 0 || byte(1) == 0)))
        return Encoding::wide;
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
    void fail(std::size_t offset, std::string const& message);
    unsigned long long lineAt(std::size_t offset) const;
    bool checkElement(pugi::xml_node element);
    bool checkText(pugi::xml_node node);
    // The first element from `n` on among its siblings, checking the text passed over;
    // null at the end or on an error (then failed_ is set).
    pugi::xml_node elementFrom(pugi::xml_node n);
    void walk(pugi::xml_node top, pugi::xml_node stopAt);
    std::size_t offsetOf(char const* p) const { return static_cast<std::size_t>(p - text_); }

    SFString const& file_;
    SceneBuilder& builder_;
    LoadReport& report_;
    Progress* progress_;
    char const* bareName_ = nullptr;
    char* text_ = nullptr;
    std::size_t skipped_ = 0;  // bytes of a byte order mark before text_
    Encoding encoding_ = Encoding::utf8;
    bool failed_ = false;
    SFString scratch_;
    std::vector<PugiFileElement::Attribute> attributes_;  // of the element being read
};

unsigned long long Reading::lineAt(std::size_t offset) const {
    // The text was changed by the parse in place: count in the file once more.
    std::unique_ptr<char[]> raw;
    std::size_t size = 0;
    if (!readWhole(bareName_, raw, size)) return 0;
    std::size_t end = skipped_;
    if (encoding_ == Encoding::latin1) {
        for (std::size_t at = 0; end < size && at < offset; ++end)
            at += static_cast<unsigned char>(raw[end]) < 0x80 ? 1 : 2;
    } else {
        end += offset;
    }
    if (end > size) end = size;
    unsigned long long line = 1;
    for (std::size_t i = 0; i < end; ++i)
        if (raw[i] == '\n' || (raw[i] == '\r' && (i + 1 >= size || raw[i + 1] != '\n'))) ++line;
    return line;
}

void Reading::fail(std::size_t offset, std::string const& message) {
    failed_ = true;
    if (report_.fatalError) return;
    unsigned long long line = lineAt(offset);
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
            fail(offsetOf(element.name()),
                 std::string("reference to an undefined entity or malformed reference in "
                             "attribute ") +
                     a.name());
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

bool Reading::checkText(pugi::xml_node node) {
    if (node.type() == pugi::node_cdata && builder_.wantsText()) builder_.characters(node.value());
    if (node.type() != pugi::node_pcdata) return true;
    char const* value = node.value();
    bool references = std::strchr(value, '&') != nullptr;
    if (references && !PugiFileElement::expandReferences(value, scratch_)) {
        fail(offsetOf(value),
             "reference to an undefined entity or malformed reference in character content");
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
        if (progress_ && (++elements & 1023) == 0)
            progress_->setProgress(static_cast<int>(offsetOf(node.name()) / 1024));
        if (builder_.inSkipped()) {
            if (!builder_.skipElement(name)) {
                fail(offsetOf(node.name()), "elements nested deeper than " +
                                                std::to_string(SceneBuilder::readDepthLimit) +
                                                " levels: the rest of the file is not read");
                return;
            }
        } else {
            PugiFileElement element(node.name(), attributes_.data(),
                                    static_cast<int>(attributes_.size()));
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
            if (next) {
                node = next;
                break;
            }
            node = node.parent();
        }
    }
}

bool Reading::run(char const* bareName) {
    bareName_ = bareName;
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;
    if (!readWhole(bareName, buffer, size)) {
        std::string why = std::strerror(errno);
        LogLine() << "PugiLoader::load: unable to read " << file_ << ": " << why << "!";
        report_.fatalError = true;
        report_.message = "unable to read " + file_ + ": " + why;
        return false;
    }
    if (progress_) progress_->setTotalSteps(static_cast<int>(size / 1024));
    text_ = buffer.get();
    if (size >= 3 && std::memcmp(text_, "\xEF\xBB\xBF", 3) == 0) {
        skipped_ = 3;
        text_ += 3;
        size -= 3;
    }
    std::string encodingName;
    encoding_ = sniffEncoding(text_, size, encodingName);
    if (encoding_ == Encoding::wide) {
        fail(0, "UTF-16 and UTF-32 files are not read by this reader");
        return true;
    }
    std::unique_ptr<char[]> converted;
    if (encoding_ == Encoding::latin1) {
        converted = fromLatin1(text_, size, size);
        if (!converted) throw std::bad_alloc();
        buffer.reset();
        text_ = converted.get();
    }
    bool notAscii = false;
    std::size_t bad = firstInvalid(text_, size, encoding_ == Encoding::other, notAscii);
    std::string badText;
    if (bad != size) {
        if (notAscii)
            badText = "the encoding " + encodingName + " is not read by this reader";
        else if (static_cast<unsigned char>(text_[bad]) < 0x80)
            badText = "character " + std::to_string(static_cast<int>(text_[bad])) +
                      " is not allowed in XML";
        else
            badText = "invalid UTF-8";
    }

    pugi::xml_document doc;
    // Attribute whitespace normalised as XML does; references expanded later and only
    // where read, after the check of the walk.
    // A lossless build keeps character content: line ends as XML reads them, CDATA too.
    unsigned options = pugi::parse_wconv_attribute;
    if (builder_.getLossless()) options |= pugi::parse_eol | pugi::parse_cdata;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text_, bad, options, pugi::encoding_utf8);
    if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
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
        if (!failed_ && bad == size && parsed) {
            pugi::xml_node more = elementFrom(top.next_sibling());
            if (more) fail(offsetOf(more.name()), "an element after the root element");
        }
    }
    if (!failed_) {
        if (bad != size)
            fail(bad, badText);
        else if (parsed.status == pugi::status_no_document_element)
            fail(firstContent(text_, size), parsed.description());  // not where pugixml gave up
        else if (!parsed)
            fail(static_cast<std::size_t>(parsed.offset), parsed.description());
    }
    if (progress_) progress_->setProgress(static_cast<int>((size + skipped_) / 1024));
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
