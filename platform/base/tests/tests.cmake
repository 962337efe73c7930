kitab_gtest(base_resources_test SOURCES tests/ResourcesTest.cpp LIBS kitab_base)
kitab_gtest(base_inflate_test SOURCES tests/InflateReaderTest.cpp LIBS kitab_base)
kitab_gtest(base_files_test SOURCES tests/FilesTest.cpp LIBS kitab_base)
kitab_gtest(base_jpeg_test SOURCES tests/JpegTest.cpp LIBS kitab_base)
