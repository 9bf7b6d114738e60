# The target `third_party`: FreeType, libpng and zlib from Debian's source packages, cut down to what the 2D kit
# calls. Both machines get the same code, and none of it touches files, the environment or floating point.
enable_language(C)

execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../tools/fetch-third-party" COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(third_party_dir "${CMAKE_CURRENT_LIST_DIR}/../.cache/third_party" ABSOLUTE)

set(freetype_sources base/ftbase.c base/ftbbox.c base/ftbitmap.c base/ftdebug.c base/ftglyph.c base/ftinit.c
    base/ftstroke.c base/ftsystem.c autofit/autofit.c sfnt/sfnt.c smooth/smooth.c truetype/truetype.c)
set(libpng_sources png.c pngerror.c pngget.c pngmem.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c)
set(zlib_sources adler32.c crc32.c inffast.c inflate.c inftrees.c zutil.c)
list(TRANSFORM freetype_sources PREPEND "${third_party_dir}/freetype/src/")
list(TRANSFORM libpng_sources PREPEND "${third_party_dir}/libpng/")
list(TRANSFORM zlib_sources PREPEND "${third_party_dir}/zlib/")

add_library(third_party STATIC ${freetype_sources} ${libpng_sources} ${zlib_sources})
set_target_properties(third_party PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(third_party SYSTEM PUBLIC "${CMAKE_CURRENT_LIST_DIR}/third_party"
    "${third_party_dir}/freetype/include" "${third_party_dir}/libpng" "${third_party_dir}/zlib")
target_compile_definitions(third_party
    PUBLIC "FT_CONFIG_OPTIONS_H=<freetype_options.h>"
    PRIVATE "FT_CONFIG_MODULES_H=<freetype_modules.h>" FT2_BUILD_LIBRARY NO_GZIP)
# Their warnings and their deliberate overflows are not ours to mend; memory errors still count.
target_compile_options(third_party PRIVATE -w -O2 -fno-sanitize=undefined -U_FORTIFY_SOURCE)
if(FUZZ)
    # The toolkit's frames and the glyphs of the board's own fonts are rasterised, stroked and rotated here, from
    # outlines that no input supplies: tracing their compares taught the fuzzers nothing and took a tenth of the
    # walk through the toolkit's views.
    set_source_files_properties("${third_party_dir}/freetype/src/base/ftbase.c"
        "${third_party_dir}/freetype/src/base/ftstroke.c" "${third_party_dir}/freetype/src/smooth/smooth.c"
        PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
endif()
