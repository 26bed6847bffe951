# The UI font, DejaVu Sans in its four styles, copied at build time from
# Debian's fonts-dejavu-core into the package folder's fonts/ so that text is
# measured with the same outlines headless and on screen.
set(VESK_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "Folder holding the DejaVu Sans TrueType files (Debian: fonts-dejavu-core)")
set(vesk_font_files DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSans-Oblique.ttf DejaVuSans-BoldOblique.ttf)
set(vesk_packaged_fonts)
foreach(font ${vesk_font_files})
  if(NOT EXISTS ${VESK_FONT_SOURCE_DIR}/${font})
    message(FATAL_ERROR "${VESK_FONT_SOURCE_DIR}/${font} is missing: install fonts-dejavu-core (scripts/setup)")
  endif()
  add_custom_command(
    OUTPUT ${VESK_PACKAGE_DIR}/fonts/${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESK_PACKAGE_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VESK_FONT_SOURCE_DIR}/${font} ${VESK_PACKAGE_DIR}/fonts/${font}
    DEPENDS ${VESK_FONT_SOURCE_DIR}/${font}
    VERBATIM)
  list(APPEND vesk_packaged_fonts ${VESK_PACKAGE_DIR}/fonts/${font})
endforeach()
add_custom_target(packaged_fonts ALL DEPENDS ${vesk_packaged_fonts})
# Anything linking the engine may lay out text, so the fonts come with it.
add_dependencies(engine packaged_fonts)
