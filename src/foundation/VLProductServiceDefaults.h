#pragma once

// The user settings that hold the credentials of the product-advertising web service. Both are
// empty until the user enters them: the program carries no key of its own, and neither value is
// ever logged or shown.
namespace VLProductServiceDefaults {

// The secret key that signs every request.
inline constexpr char signingKey[] = "Product Service Signing Key";
// The public key that names the account in every request.
inline constexpr char accessKey[] = "Product Service Access Key";

} // namespace VLProductServiceDefaults
