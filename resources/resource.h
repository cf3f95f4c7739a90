/* Resource identifiers, shared by the resource script and the Windows layer. */
#ifndef PELLORN_RESOURCE_H
#define PELLORN_RESOURCE_H

#define IDI_APPLICATION_ICON 1

#endif
