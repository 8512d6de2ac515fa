// The lastspot page's program: the page has put the content and the font in its files and the
// stored preferences (from IndexedDB) under /data before this runs.
#include <cstring>

#include "boot/BrowserGame.h"

int main(int argc, char** argv) {
    Zo::Boot::BrowserGameOptions options;
    options.contentDir = "/content";
    options.dataDir = "/data";
    options.fontPath = "/fonts/DejaVuSans.ttf";
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--autoplay") == 0) options.bot = true;
    return Zo::Boot::RunBrowserGame(options);
}
