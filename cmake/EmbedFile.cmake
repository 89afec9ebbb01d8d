# cmake -DINPUT=FILE -DOUTPUT=SOURCE -DNAME=SYMBOL -P EmbedFile.cmake
# writes a C++ source that holds FILE's bytes as `const unsigned char SYMBOL[]` and their count as
# `const size_t SYMBOLSize`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made from ${INPUT} by cmake/EmbedFile.cmake.\n#include <cstddef>\n"
     "extern const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
     "extern const size_t ${NAME}Size = ${size};\n")
