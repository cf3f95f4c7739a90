/* The application's identity, fixed at build time. Plain macros, so the
   resource compiler reads the same facts as the C++ code. */
#ifndef PELLORN_APP_VERSION_H
#define PELLORN_APP_VERSION_H

#define PELLORN_TITLE "Pellorn"
#define PELLORN_COMPANY_NAME "Tolvarine"
#define PELLORN_PRODUCT_NAME "Pellorn"
#define PELLORN_INTERNAL_NAME "Pellorn"
#define PELLORN_ORIGINAL_FILENAME "Pellorn.exe"
#define PELLORN_VERSION_TEXT "1.00"
#define PELLORN_VERSION_FIXED 1, 0, 0, 0
#define PELLORN_VERSION_LANGUAGE 0x040C /* French */
#define PELLORN_VERSION_CODEPAGE 1200   /* Unicode */
#define PELLORN_VERSION_BLOCK "040C04B0"

/* The download site's address; a distributor sets its own through the
   build setting PELLORN_SITE_ADDRESS. */
#ifndef PELLORN_SITE_ADDRESS
#define PELLORN_SITE_ADDRESS "http://www.example.org"
#endif

#endif
