# ZORAZ_SANITIZERS: build everything with the given sanitizers, for example
#   cmake -S . -B build-asan -G Ninja -DZORAZ_SANITIZERS=address,undefined
# Any finding stops the program, so a sanitizer report fails the test that caused it.
set(ZORAZ_SANITIZERS "" CACHE STRING "Comma-separated sanitizers to build with (address, undefined, ...)")
if(ZORAZ_SANITIZERS)
  add_compile_options(-fsanitize=${ZORAZ_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZORAZ_SANITIZERS})
endif()
