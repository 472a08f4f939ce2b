# Writes the desktop entry from its template, with the MimeType= value that
# the mime_types tool prints for this build's graphics library.
# Run as: cmake -DMIME_TYPES_TOOL=<tool> -DTEMPLATE=<in> -DOUTPUT=<out> -P <this file>
execute_process(COMMAND ${MIME_TYPES_TOOL}
  OUTPUT_VARIABLE ZOLLETA_MIME_TYPES
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR ZOLLETA_MIME_TYPES STREQUAL "")
  message(FATAL_ERROR "${MIME_TYPES_TOOL} found no MIME types (${result})")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
