# Fails unless every "version" field of each of FILES that comes before its first list of
# dependencies (the package's own, not those of the packages it needs) is VERSION.
# Usage: cmake -DVERSION=... -DFILES=a;b -P version_check.cmake
foreach(file ${FILES})
  file(READ "${file}" text)
  string(FIND "${text}" "ependencies\"" end)
  string(SUBSTRING "${text}" 0 ${end} own)
  string(REGEX MATCHALL "\"version\": \"[^\"]*\"" found "${own}")
  if(NOT found)
    message(FATAL_ERROR "${file} gives no version of its own")
  endif()
  foreach(entry ${found})
    if(NOT entry STREQUAL "\"version\": \"${VERSION}\"")
      message(FATAL_ERROR "${file} gives ${entry}, where the project's version is ${VERSION}")
    endif()
  endforeach()
endforeach()
