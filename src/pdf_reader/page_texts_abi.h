// The one entry point of the PDF reader module, a shared object of its own that links poppler.
// The program loads it the first time it reads a PDF, so that a start that reads none maps
// neither poppler nor the libraries poppler brings (NSS, TIFF, JPEG 2000 and others).
// Plain C, so that the program and the module agree on nothing but these declarations.
#pragma once

#include <stddef.h>

extern "C" {

enum QvPdfReadOutcome {
  kQvPdfRead = 0,
  // The bytes are no PDF the reader can open.
  kQvPdfUnreadable = 1,
  // The document opens only with a password.
  kQvPdfLocked = 2,
  // The reader failed while reading; the reason is written to `reason`.
  kQvPdfFailed = 3,
};

// Called once for each page, in order; a page the reader cannot open gives an empty text.
typedef void (*QvPdfPageTextSink)(void* context, const char* utf8, size_t size);

// Reads the text of every page of the PDF held in `bytes`. `reason` receives a NUL-terminated
// reason, cut to `reason_size`, when the outcome is kQvPdfFailed.
typedef int (*QvPdfReadPageTexts)(const char* bytes, size_t size, QvPdfPageTextSink sink,
                                  void* context, char* reason, size_t reason_size);

}

#define QV_PDF_READER_MODULE "libquorvane-pdf-reader.so"
#define QV_PDF_READER_ENTRY "qv_pdf_read_page_texts"
