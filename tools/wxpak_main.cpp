// wxpak: packs a folder into the game's archive format, lists an archive, or extracts one.
#include "Wxpak.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Wxpak::RunWxpak(args, std::cout, std::cerr);
}
