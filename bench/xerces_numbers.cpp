// What a lean SAX2 program pays to get the numbers out: every attribute value narrowed
// into one reused buffer (X3D files are ASCII; anything else goes through the
// transcoder) and converted with std::from_chars, ints for the index lists, floats for
// the rest, all kept until the end as a graph keeps them.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/XMLString.hpp>

#include "xerces_setup.h"

namespace {

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

template <class T>
void convert(char const* p, char const* end, std::vector<T>& out) {
    while (p != end) {
        while (p != end && isSeparator(*p)) ++p;
        if (p == end) break;
        T value{};
        auto r = std::from_chars(p, end, value);
        if (r.ec != std::errc()) return;  // not a number list (names, urls, ...)
        out.push_back(value);
        p = r.ptr;
    }
}

bool endsWithIndex(XMLCh const* name) {
    static XMLCh const tail[] = {'I', 'n', 'd', 'e', 'x'};
    XMLSize_t n = xercesc::XMLString::stringLen(name);
    if (n < 5) return false;
    for (int i = 0; i < 5; ++i)
        if (name[n - 5 + static_cast<XMLSize_t>(i)] != tail[i]) return false;
    return true;
}

void narrow(XMLCh const* text, std::string& out) {
    out.clear();
    XMLCh const* p = text;
    for (; *p != 0 && *p < 0x80; ++p) out += static_cast<char>(*p);
    if (*p == 0) return;
    char* converted = xercesc::XMLString::transcode(text);
    out = converted ? converted : "";
    xercesc::XMLString::release(&converted);
}

class NumbersHandler : public xercesc::DefaultHandler {
  public:
    void startElement(XMLCh const*, XMLCh const*, XMLCh const*,
                      xercesc::Attributes const& attributes) override {
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
            narrow(attributes.getValue(i), text_);
            char const* begin = text_.data();
            char const* end = begin + text_.size();
            if (endsWithIndex(attributes.getQName(i))) {
                ints_.emplace_back();
                convert(begin, end, ints_.back());
            } else {
                floats_.emplace_back();
                convert(begin, end, floats_.back());
            }
        }
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (auto const& v : ints_) n += v.size();
        for (auto const& v : floats_) n += v.size();
        return n;
    }

  private:
    std::string text_;
    std::vector<std::vector<int>> ints_;
    std::vector<std::vector<float>> floats_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    NumbersHandler handler;
    bool ok = BenchXerces::parse(argv[1], handler);
    std::printf("numbers %zu\n", handler.count());
    return ok ? 0 : 1;
}
