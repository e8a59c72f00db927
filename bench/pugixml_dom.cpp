// The fast reader's floor: pugixml loads the file into its DOM with the options the
// fast reader parses with by default (attribute whitespace normalised, comments and the
// declarations kept), then the process exits.
#include <cstdio>
#include <pugixml.hpp>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    unsigned const options = pugi::parse_wconv_attribute | pugi::parse_comments |
                             pugi::parse_declaration | pugi::parse_doctype;
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_file(argv[1], options, pugi::encoding_utf8);
    return result ? 0 : 1;
}
