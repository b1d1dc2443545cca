# Builds the calculator for a browser page with Debian's Emscripten (em++):
# one self-contained page, build/web/vexlar-calc.html, with the WebAssembly,
# its script, the console's script and its styles inline, so that it asks
# for nothing over the network and works opened from a file.

set(VEXLAR_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Emscripten's folder (Debian package emscripten)")
include(${VEXLAR_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's optimiser is a node script that needs the acorn module, which
# Debian installs in its folder of node modules; a node that is not Debian's
# own build does not look there. The link runs with that folder on
# NODE_PATH. (Debian's library cache is prebuilt and frozen, read only: an
# EM_CACHE of our own would have to be built, which it forbids.)
set(VEXLAR_NODE_MODULES /usr/share/nodejs CACHE PATH "Folder of the node modules that Emscripten's tools need")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${VEXLAR_NODE_MODULES}")

# - ASYNCIFY: the entry reads and the key wait block the program while the
#   page goes on; they await the page's promises (EM_ASYNC_JS).
# - INVOKE_RUN=0 with main and ccall exported: the page starts each run
#   itself, with ccall(..., {async: true}), whose promise settles when main
#   returns; that is how the page learns that the program has ended.
# - MODULARIZE: each run is a fresh instance, with the program's memory as
#   a new process has it.
# - SINGLE_FILE: the WebAssembly inline, base64, in the page;
#   WASM_ASYNC_COMPILATION=0 compiles it at once, as the page's script runs,
#   which brings the banner a third sooner than the asynchronous path's
#   round trips (it is small: some 55 KB).
# - FILESYSTEM=0: the program's text goes to the page by calls of its own,
#   never through a file system.
# - MINIFY_HTML=0: Debian packages no HTML minifier. No --closure: neither
#   is its compiler.
# - The source and build folders do not show in the page, so that it is the
#   same from every checkout.
string(CONCAT VEXLAR_WEB_LINK_FLAGS
  " -sASYNCIFY=1 -sINVOKE_RUN=0 -sEXPORTED_FUNCTIONS=_main -sEXPORTED_RUNTIME_METHODS=ccall"
  " -sMODULARIZE=1 -sEXPORT_NAME=createVexlarCalc -sSINGLE_FILE=1 -sFILESYSTEM=0"
  " -sWASM_ASYNC_COMPILATION=0 -sENVIRONMENT=web -sMINIFY_HTML=0 -sINITIAL_MEMORY=2097152 -sTOTAL_STACK=65536 -sASYNCIFY_STACK_SIZE=16384")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VEXLAR_WEB_LINK_FLAGS}")
