kitab_test(base_resources_test GTEST SOURCES tests/ResourcesTest.cpp LIBS kitab_base)
kitab_test(base_inflate_test GTEST SOURCES tests/InflateReaderTest.cpp LIBS kitab_base)
kitab_test(base_files_test GTEST SOURCES tests/FilesTest.cpp LIBS kitab_base)
kitab_test(base_jpeg_test GTEST SOURCES tests/JpegTest.cpp LIBS kitab_base)
