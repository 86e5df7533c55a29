# brindell_embed_file(OUTPUT cpp INPUT file HEADER include/path.hpp
#                     NAMESPACE ns FUNCTION name): a source, made at build
# time, whose function ns::name() returns the bytes of INPUT.
function(brindell_embed_file)
  cmake_parse_arguments(ARG "" "OUTPUT;INPUT;HEADER;NAMESPACE;FUNCTION" "" ${ARGN})
  get_filename_component(name "${ARG_INPUT}" NAME)
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND}
      -DINPUT=${ARG_INPUT}
      -DOUTPUT=${ARG_OUTPUT}
      -DHEADER=${ARG_HEADER}
      -DNAMESPACE=${ARG_NAMESPACE}
      -DFUNCTION=${ARG_FUNCTION}
      -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${ARG_INPUT} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${name}"
    VERBATIM)
endfunction()
