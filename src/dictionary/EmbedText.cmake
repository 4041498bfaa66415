# SPDX-License-Identifier: MIT
# Writes INPUT as a C++ string constant NAME in namespace velmoro into OUTPUT.
file(READ "${INPUT}" text)
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <string_view>\n\n"
     "namespace velmoro {\nextern const std::string_view ${NAME};\n"
     "const std::string_view ${NAME} = R\"VMTEXT(${text})VMTEXT\";\n}  // namespace velmoro\n")
