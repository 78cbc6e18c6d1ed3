# Bundles web/ with esbuild and deflates the three resulting files (index.html, app.js, app.css)
# into a generated C++ source, so the executable reads nothing from disk at run time.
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
    OUTPUT ${dist}/index.html ${dist}/app.js ${dist}/app.css
    COMMAND ${REELWISE_NODE} ${web}/build.mjs ${dist}
    DEPENDS ${web_sources} ${web}/build.mjs ${web}/package-lock.json
    WORKING_DIRECTORY ${web}
    COMMENT "Bundling the front end"
    VERBATIM)

  add_executable(embed_assets ${REELWISE_EMBED_TOOL_SOURCE})
  target_link_libraries(embed_assets PRIVATE ZLIB::ZLIB)

  add_custom_command(
    OUTPUT ${out}
    COMMAND embed_assets ${out}
      /index.html "text/html; charset=utf-8" ${dist}/index.html
      /app.js "text/javascript; charset=utf-8" ${dist}/app.js
      /app.css "text/css; charset=utf-8" ${dist}/app.css
    DEPENDS embed_assets ${dist}/index.html ${dist}/app.js ${dist}/app.css
    COMMENT "Embedding the front end"
    VERBATIM)

  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
