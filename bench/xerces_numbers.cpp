// What a plain SAX2 program pays to get the numbers out: every attribute value
// transcoded and converted with std::from_chars, ints for the index lists, floats for
// the rest, all kept until the end as a graph keeps them.
#include <charconv>
#include <cstdio>
#include <cstring>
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

bool endsWith(char const* s, char const* tail) {
    std::size_t n = std::strlen(s), m = std::strlen(tail);
    return n >= m && std::strcmp(s + n - m, tail) == 0;
}

class NumbersHandler : public xercesc::DefaultHandler {
  public:
    void startElement(XMLCh const*, XMLCh const*, XMLCh const*,
                      xercesc::Attributes const& attributes) override {
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
            char* name = xercesc::XMLString::transcode(attributes.getQName(i));
            char* value = xercesc::XMLString::transcode(attributes.getValue(i));
            char const* end = value + std::strlen(value);
            if (endsWith(name, "Index")) {
                ints_.emplace_back();
                convert(value, end, ints_.back());
            } else {
                floats_.emplace_back();
                convert(value, end, floats_.back());
            }
            xercesc::XMLString::release(&value);
            xercesc::XMLString::release(&name);
        }
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (auto const& v : ints_) n += v.size();
        for (auto const& v : floats_) n += v.size();
        return n;
    }

  private:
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
