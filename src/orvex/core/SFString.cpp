#include "orvex/core/SFString.h"

#include <sstream>

namespace Orvex {

namespace {

template <typename T>
T readNumber(std::string const& s) {
    std::istringstream in(s);
    T v{};
    if (!(in >> v)) return T{};
    return v;
}

template <typename T>
SFString writeNumber(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

int SFString::toInt() const { return readNumber<int>(*this); }
unsigned int SFString::toUint() const { return readNumber<unsigned int>(*this); }
float SFString::toFloat() const { return readNumber<float>(*this); }
double SFString::toDouble() const { return readNumber<double>(*this); }

SFString SFString::number(double v) { return writeNumber(v); }
SFString SFString::number(float v) { return writeNumber(v); }
SFString SFString::number(int v) { return writeNumber(v); }
SFString SFString::number(unsigned int v) { return writeNumber(v); }

SFString SFString::getFile() const {
    size_type slash = rfind('/');
    return slash == npos ? *this : SFString(substr(slash + 1));
}

SFString SFString::getExtension() const {
    size_type dot = rfind('.');
    return dot == npos ? *this : SFString(substr(dot + 1));
}

SFString SFString::getName() const {
    SFString file = getFile();
    size_type dot = file.rfind('.');
    return dot == npos ? file : SFString(file.substr(0, dot));
}

SFString SFString::getPath() const {
    size_type slash = rfind('/');
    return slash == npos ? SFString("./") : SFString(substr(0, slash + 1));
}

SFString SFString::lower() const {
    SFString r(*this);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

SFString SFString::upper() const {
    SFString r(*this);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

}  // namespace Orvex
