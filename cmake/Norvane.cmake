# Every folder of sources is one static library; new files are picked up by the glob, so adding
# a class never needs an edit here.
set(NV_CLIENT_DIR ${CMAKE_SOURCE_DIR}/client/src)
set(NV_BASE_DIR ${NV_CLIENT_DIR}/shared/base)
set(NV_SUBSYSTEMS core render world net gump login windows comms media)

function(nv_glob_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${NV_BASE_DIR} ${NV_CLIENT_DIR} ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads)
endfunction()

# src/: the Iff reader and LanguageSection
nv_glob_library(nv_src ${CMAKE_SOURCE_DIR}/src)

# the platform layer: backends pick their own system libraries
nv_glob_library(nv_platform ${NV_CLIENT_DIR}/platform)
target_link_libraries(nv_platform PUBLIC PkgConfig::SDL2 PkgConfig::FFMPEG)
if(FLUIDSYNTH_FOUND)
  target_link_libraries(nv_platform PUBLIC PkgConfig::FLUIDSYNTH)
  target_compile_definitions(nv_platform PUBLIC NV_HAVE_FLUIDSYNTH=1)
endif()
if(LIBSECRET_FOUND)
  target_link_libraries(nv_platform PUBLIC PkgConfig::LIBSECRET)
  target_compile_definitions(nv_platform PUBLIC NV_HAVE_LIBSECRET=1)
endif()

foreach(sub ${NV_SUBSYSTEMS})
  nv_glob_library(nv_${sub} ${NV_BASE_DIR}/${sub})
endforeach()
target_link_libraries(nv_net PUBLIC OpenSSL::Crypto)

# The subsystems call each other both ways (a Part's least form of a later subsystem lives in
# that subsystem's folder), so the whole client links as one rescanned group.
set(NV_ALL_LIBS nv_core nv_render nv_world nv_net nv_gump nv_login nv_windows nv_comms nv_media nv_src nv_platform)
add_library(nv_client INTERFACE)
target_link_libraries(nv_client INTERFACE "$<LINK_GROUP:RESCAN,${NV_ALL_LIBS}>"
  PkgConfig::SDL2 OpenSSL::Crypto Threads::Threads)
foreach(lib ${NV_ALL_LIBS})
  target_include_directories(nv_client INTERFACE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()

add_executable(norvane ${NV_CLIENT_DIR}/main.cpp)
target_link_libraries(norvane PRIVATE nv_client)

# tools: the data writers and the test shard
nv_glob_library(nv_datagen ${CMAKE_SOURCE_DIR}/tools/datagen/lib)
target_link_libraries(nv_datagen PUBLIC PkgConfig::FREETYPE)
add_executable(norvane-mkdata ${CMAKE_SOURCE_DIR}/tools/datagen/mkdata.cpp)
target_link_libraries(norvane-mkdata PRIVATE nv_datagen nv_client)

nv_glob_library(nv_testshard ${CMAKE_SOURCE_DIR}/tools/testshard/lib)
target_link_libraries(nv_testshard PUBLIC nv_client)
add_executable(norvane-testshard ${CMAKE_SOURCE_DIR}/tools/testshard/main.cpp)
target_link_libraries(norvane-testshard PRIVATE nv_testshard nv_datagen)

# the scripted messenger program (installed as the install folder's messenger)
nv_glob_library(nv_messenger ${CMAKE_SOURCE_DIR}/tools/messenger/lib)
target_link_libraries(nv_messenger PUBLIC nv_client)
add_executable(norvane-messenger ${CMAKE_SOURCE_DIR}/tools/messenger/main.cpp)
target_link_libraries(norvane-messenger PRIVATE nv_messenger)

if(NV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # one test program per source file, named after its folder and file
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*Test.cpp)
  file(GLOB_RECURSE tsupport CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  # an object library, so the support files' static set-up is linked into every test
  add_library(nv_testsupport OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp ${tsupport})
  target_include_directories(nv_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(nv_testsupport PUBLIC nv_testshard nv_messenger nv_datagen nv_client GTest::gtest GTest::gmock)
  # tests of the messenger link start the scripted messenger program as the client does
  add_dependencies(nv_testsupport norvane-messenger)
  target_compile_definitions(nv_testsupport PUBLIC NV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  foreach(t ${tsrcs})
    get_filename_component(tdir ${t} DIRECTORY)
    get_filename_component(tfolder ${tdir} NAME)
    get_filename_component(tfile ${t} NAME_WE)
    set(tname test_${tfolder}_${tfile})
    add_executable(${tname} ${t})
    target_link_libraries(${tname} PRIVATE nv_testsupport GTest::gtest_main)
    # end-to-end tests may start the built programs themselves
    if(tfolder STREQUAL "e2e")
      add_dependencies(${tname} norvane norvane-mkdata norvane-testshard norvane-messenger)
    endif()
    gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endforeach()
endif()

if(NV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB bsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(b ${bsrcs})
    get_filename_component(bname ${b} NAME_WE)
    add_executable(bench_${bname} ${b})
    target_link_libraries(bench_${bname} PRIVATE nv_testshard nv_datagen nv_client benchmark::benchmark)
    # a benchmark of the whole program writes its install with norvane-mkdata
    target_compile_definitions(bench_${bname} PRIVATE NV_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_dependencies(bench_${bname} norvane-mkdata)
  endforeach()
endif()

if(NV_BUILD_FUZZ)
  file(GLOB fsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(f ${fsrcs})
    get_filename_component(fname ${f} NAME_WE)
    add_executable(fuzz_${fname} ${f})
    target_compile_options(fuzz_${fname} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(fuzz_${fname} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_libraries(fuzz_${fname} PRIVATE nv_datagen nv_client)
  endforeach()
  # the seed inputs and dictionaries of the targets, written before a run
  add_executable(norvane-fuzzseeds ${CMAKE_SOURCE_DIR}/fuzz/seeds/WriteSeeds.cpp)
  target_link_libraries(norvane-fuzzseeds PRIVATE nv_testshard nv_datagen nv_client)
endif()
if(NV_BUILD_FUZZ)
  # Sources built without comparison tracing (their edges are still counted): no compare in
  # them takes a value from any target's input, so the traced operands could never be written
  # into an input to pass a branch, and with value profiles off (the default) they add no
  # feature either. They are the land tile geometry over map cells (the map targets' cells are
  # a hash of the input or a fixed pattern), the object pools' free lists and the registry of
  # live addresses; together they ran a few hundred thousand traced compares an input of the
  # map target.
  set_source_files_properties(${NV_BASE_DIR}/render/CLandTile.cpp ${NV_BASE_DIR}/world/ObjectPools.cpp
    ${NV_BASE_DIR}/core/MemoryManager.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
endif()
