# OpenCV from Debian's split -dev packages, which ship no CMake package of
# their own: the modules the image tracker needs, as one interface target.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
set(vesk_opencv_libraries)
foreach(module core imgproc imgcodecs features2d flann calib3d videoio)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
  list(APPEND vesk_opencv_libraries ${OPENCV_${module}_LIBRARY})
endforeach()
add_library(vesk_opencv INTERFACE)
target_include_directories(vesk_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(vesk_opencv INTERFACE ${vesk_opencv_libraries})
