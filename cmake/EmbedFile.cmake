# Writes a C++ source that holds the bytes of a file and a function that
# returns them. Run in script mode:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DHEADER=include/path.hpp
#         -DNAMESPACE=ns::inner -DFUNCTION=name -P EmbedFile.cmake
foreach(var INPUT OUTPUT HEADER NAMESPACE FUNCTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFile.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  # A zero-length array is not C++; an empty file gives an empty span.
  set(array "")
  set(span "{}")
else()
  # Sixteen bytes a line keeps the generated file readable in a debugger.
  set(lines "")
  set(offset 0)
  while(offset LESS hex_length)
    string(SUBSTRING "${hex}" ${offset} 32 line)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
    string(STRIP "${line}" line)
    string(APPEND lines "    ${line}\n")
    math(EXPR offset "${offset} + 32")
  endwhile()
  set(array "constexpr std::uint8_t kBytes[] = {\n${lines}};\n\n")
  set(span "{kBytes, sizeof kBytes}")
endif()

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${input_name} by EmbedFile.cmake; do not edit.

#include \"${HEADER}\"

#include <cstdint>
#include <span>

namespace ${NAMESPACE} {

namespace {

${array}}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return ${span}; }

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
