/*
 * Renders one scene file to a 320 by 240 image, exiting with 2 on a wrong argument count and 1
 * when rendering fails.
 */
#include <iostream>
#include <string>

#include "orvex/offscreen/Thumbnail.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: thumbnail SCENE.x3d OUT.png|OUT.jpg\n";
        return 2;
    }
    std::string error;  // one line, naming the file it is about
    if (!Orvex::Offscreen::renderThumbnail(argv[1], argv[2], 320, 240, error)) {
        std::cerr << "thumbnail: " << error << "\n";
        return 1;
    }
    return 0;
}
