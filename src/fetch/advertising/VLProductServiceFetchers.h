#pragma once

// Makes the fetchers of the product-advertising web service known to VLFetcherFactory by their
// class names. No library lists them among its sites: they run only where a site list names
// them, and without the service's credentials they give up at once.
namespace VLProductServiceFetchers {

// Called once at start, on the main thread.
void registerClasses();

} // namespace VLProductServiceFetchers
