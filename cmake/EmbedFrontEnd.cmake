# Bundles web/ with esbuild and deflates the resulting files (the page, its style sheet, its script
# and one script per translated language, listed by the bundler in assets.txt) into a generated C++
# source, so the executable reads nothing from disk at run time.
#
#   reelwise_embed_front_end(<out-var>)  sets <out-var> to the generated source's path.
set(REELWISE_EMBED_TOOL_SOURCE ${CMAKE_CURRENT_LIST_DIR}/embed/embed_assets.cpp)

function(reelwise_embed_front_end out_var)
  find_program(REELWISE_NODE node REQUIRED)
  set(web ${PROJECT_SOURCE_DIR}/web)
  set(dist ${CMAKE_CURRENT_BINARY_DIR}/web-dist)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/front_end_assets.cpp)
  file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS ${web}/src/*)

  add_custom_command(
    OUTPUT ${dist}/assets.txt
    COMMAND ${REELWISE_NODE} ${web}/build.mjs ${dist}
    DEPENDS ${web_sources} ${web}/build.mjs ${web}/package-lock.json
    WORKING_DIRECTORY ${web}
    COMMENT "Bundling the front end"
    VERBATIM)

  add_executable(embed_assets ${REELWISE_EMBED_TOOL_SOURCE})
  target_link_libraries(embed_assets PRIVATE ZLIB::ZLIB)

  add_custom_command(
    OUTPUT ${out}
    COMMAND embed_assets ${out} ${dist}/assets.txt
    DEPENDS embed_assets ${dist}/assets.txt
    COMMENT "Embedding the front end"
    VERBATIM)

  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
