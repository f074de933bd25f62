# Precompiled headers: most of the build's time is spent parsing Qt's and GoogleTest's headers again for every
# source of the interface and its tests. Compiled once per target, they are reused by every source.
option(VARNETTA_PCH "Precompile the headers that the interface and its tests share" ON)

set(VARNETTA_PCH_QT
  <algorithm> <cmath> <cstdint> <functional> <memory> <optional> <string> <vector>
  <QApplication> <QByteArray> <QCheckBox> <QComboBox> <QDialog> <QDir> <QFile> <QFileInfo> <QGridLayout>
  <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QList> <QMenu> <QObject> <QPainter> <QPainterPath> <QPointer>
  <QPushButton> <QRegularExpression> <QString> <QStringList> <QTimer> <QUndoStack> <QVBoxLayout> <QWidget>)

# clang's precompiled header names the folder it was built in, so in a clone in another folder the sanitizer
# trees' interface sources miss the compiler cache. They keep it all the same: clang reads these headers in
# about 7 s of CPU for each unit, the precompiled header in about 1.5.

# The application library: Qt and the standard library.
function(varnetta_precompile_qt target)
  if(NOT VARNETTA_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${VARNETTA_PCH_QT})
  varnetta_pch_cache_friendly(${target})
endfunction()

# The interface tests: the same, with GoogleTest and Qt Test.
function(varnetta_precompile_qt_tests target)
  if(NOT VARNETTA_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${VARNETTA_PCH_QT} <gtest/gtest.h> <QTest>
    <tests/support/TestPrinters.h>)
  varnetta_pch_cache_friendly(${target})
endfunction()

# The core: the standard library its sources include most, now that each is compiled alone.
function(varnetta_precompile_core target)
  if(NOT VARNETTA_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE <algorithm> <cstdint> <cstring> <functional> <memory> <optional>
    <string> <vector>)
  varnetta_pch_cache_friendly(${target})
endfunction()

# The core's, the kits' and the memory tests: GoogleTest, the strings' printers and the standard library.
function(varnetta_precompile_tests target)
  if(NOT VARNETTA_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE <algorithm> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <string> <vector> <gtest/gtest.h> <tests/support/TestPrinters.h>)
  varnetta_pch_cache_friendly(${target})
endfunction()

# clang stamps the headers' times into the precompiled file, which no two clones share; the compiler cache
# needs the stamp left out.
function(varnetta_pch_cache_friendly target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
