/*
 * Passes the engine to the car models' registration first, then to that of the sets.
 */
#include "content/garage/GarageContent.h"

#include "content/garage/GarageCars.h"
#include "content/garage/GarageSets.h"

namespace content::garage {

void registerGarageContent(engine::Engine& engine) {
    registerGarageCars(engine);
    registerGarageSets(engine);
}

}  // namespace content::garage
