// The one-core floor of loading a big mesh: the file read into one buffer, scanned for its
// attribute values, and every number of the big ones (64 KiB of text or more) converted with
// std::from_chars into kept arrays, ints for the index lists, floats for the rest, on one
// thread. No XML checks, no graph: what no one-thread reader of the numbers can go below.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t bigValue = 64 * 1024;

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

template <class T>
void convert(char const* p, char const* end, std::vector<T>& out) {
    while (p != end) {
        while (p != end && isSeparator(*p)) ++p;
        if (p == end) break;
        T value{};
        auto r = std::from_chars(p, end, value);
        if (r.ec != std::errc()) {  // not a number: step over the word
            while (p != end && !isSeparator(*p)) ++p;
            continue;
        }
        out.push_back(value);
        p = r.ptr;
    }
}

bool readWhole(char const* name, std::unique_ptr<char[]>& buffer, std::size_t& size) {
    int fd = open(name, O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    size = static_cast<std::size_t>(st.st_size);
    buffer.reset(new char[size + 1]);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, buffer.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return done == size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;
    if (!readWhole(argv[1], buffer, size)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    char const* p = buffer.get();
    char const* const end = p + size;
    std::vector<std::vector<int>> ints;
    std::vector<std::vector<float>> floats;
    // An attribute value: a quote after '=', up to the same quote.
    while (p != end) {
        auto const* eq =
            static_cast<char const*>(std::memchr(p, '=', static_cast<std::size_t>(end - p)));
        if (!eq || eq + 1 == end) break;
        char const quote = eq[1];
        if (quote != '"' && quote != '\'') {
            p = eq + 1;
            continue;
        }
        char const* value = eq + 2;
        auto const* close = static_cast<char const*>(
            std::memchr(value, quote, static_cast<std::size_t>(end - value)));
        if (!close) break;
        if (static_cast<std::size_t>(close - value) >= bigValue) {
            // The name before '=': index lists end in "Index". Room for the most numbers the
            // text can hold: the pages never written are never resident.
            bool const index = eq - p >= 5 && std::memcmp(eq - 5, "Index", 5) == 0;
            if (index) {
                ints.emplace_back();
                ints.back().reserve(static_cast<std::size_t>(close - value) / 2);
                convert(value, close, ints.back());
            } else {
                floats.emplace_back();
                floats.back().reserve(static_cast<std::size_t>(close - value) / 2);
                convert(value, close, floats.back());
            }
        }
        p = close + 1;
    }
    std::size_t n = 0;
    for (auto const& v : ints) n += v.size();
    for (auto const& v : floats) n += v.size();
    std::printf("numbers %zu\n", n);
    return 0;
}
