// The start-up floor of a C++ program that prints: libstdc++ loaded, one
// std::string, one printf. bench/run times it against a run of tagskop-dump
// on one small file.
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const std::string name = argc > 1 ? argv[1] : "";
    std::printf("%s\n", name.c_str());
    return 0;
}
