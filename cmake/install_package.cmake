# Installs the library as a package: the headers, the library, the CMake
# package (PackedStream::packed_stream, with a SameMajorVersion version
# file) and packed_stream.pc. Both package files find the rest relative to
# where they lie, so `cmake --install --prefix` may pick any prefix.
include(CMakePackageConfigHelpers)

set(packed_stream_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/PackedStream)

install(TARGETS packed_stream EXPORT PackedStreamTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PACKED_STREAM_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT PackedStreamTargets NAMESPACE PackedStream:: DESTINATION ${packed_stream_cmake_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PackedStreamConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfig.cmake
  INSTALL_DESTINATION ${packed_stream_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfigVersion.cmake
        DESTINATION ${packed_stream_cmake_dir})

# pkg-config: the prefix from the .pc file's own place. A static library
# is C++ inside, so a C program linking it needs the C++ runtime: the
# libraries the C++ compiler links that the C compiler does not.
file(RELATIVE_PATH PACKED_STREAM_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" PACKED_STREAM_PC_TO_PREFIX "${PACKED_STREAM_PC_TO_PREFIX}")
file(RELATIVE_PATH PACKED_STREAM_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH PACKED_STREAM_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
set(PACKED_STREAM_PC_RUNTIME "")
get_target_property(packed_stream_type packed_stream TYPE)
if(NOT packed_stream_type STREQUAL "SHARED_LIBRARY")
  foreach(lib ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
    if(NOT lib IN_LIST CMAKE_C_IMPLICIT_LINK_LIBRARIES)
      string(APPEND PACKED_STREAM_PC_RUNTIME " -l${lib}")
    endif()
  endforeach()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/packed_stream.pc.in ${CMAKE_CURRENT_BINARY_DIR}/packed_stream.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packed_stream.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
