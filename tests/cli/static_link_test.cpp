// tagskop-dump as the build links it: with TAGSKOP_STATIC a static PIE (no
// program interpreter, no shared library, and position-independent so that
// its addresses are still randomised); without it a dynamic program.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace tagskop {
namespace {

struct LinkedForm {
    bool positionIndependent = false;
    bool interpreter = false;
    bool neededLibraries = false;
};

// The form of a 64-bit ELF program, from its header, its program headers and
// its dynamic section.
LinkedForm FormOf(const std::vector<char>& bytes)
{
    LinkedForm form;
    Elf64_Ehdr header{};
    if (bytes.size() < sizeof header)
        return form;
    std::memcpy(&header, bytes.data(), sizeof header);
    form.positionIndependent = header.e_type == ET_DYN;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr program{};
        const std::size_t at = header.e_phoff + i * sizeof program;
        if (at + sizeof program > bytes.size())
            break;
        std::memcpy(&program, bytes.data() + at, sizeof program);
        if (program.p_type == PT_INTERP)
            form.interpreter = true;
        if (program.p_type != PT_DYNAMIC)
            continue;
        for (std::size_t d = 0; d + sizeof(Elf64_Dyn) <= program.p_filesz; d += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            if (program.p_offset + d + sizeof entry > bytes.size())
                break;
            std::memcpy(&entry, bytes.data() + program.p_offset + d, sizeof entry);
            if (entry.d_tag == DT_NEEDED)
                form.neededLibraries = true;
        }
    }
    return form;
}

TEST(StaticLink, DumpIsLinkedAsTheBuildAsks)
{
    std::ifstream file(TAGSKOP_DUMP, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(file) << TAGSKOP_DUMP;
    std::vector<char> bytes(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file) << TAGSKOP_DUMP;
    ASSERT_GE(bytes.size(), sizeof(Elf64_Ehdr));
    ASSERT_EQ(std::memcmp(bytes.data(), ELFMAG, SELFMAG), 0);
    ASSERT_EQ(bytes[EI_CLASS], ELFCLASS64);
    const LinkedForm form = FormOf(bytes);
    if (TAGSKOP_DUMP_STATIC) {
        EXPECT_TRUE(form.positionIndependent);
    }
    EXPECT_EQ(form.interpreter, !TAGSKOP_DUMP_STATIC);
    EXPECT_EQ(form.neededLibraries, !TAGSKOP_DUMP_STATIC);
}

} // namespace
} // namespace tagskop
