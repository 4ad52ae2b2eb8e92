/*
 * Emits the code of the common typed fields once, to match the extern template declarations in
 * ClassFieldImpl.h.
 */
#include "reflection/ClassFieldImpl.h"

namespace Tarvo
{
// The types here and in the header's list must stay the same: an extern declaration without its
// instantiation here leaves unresolved symbols at link time.
#define TARVO_INSTANTIATE_FIELD(T) template class cClassSimpleFieldImpl<T>;
TARVO_INSTANTIATE_FIELD(bool)
TARVO_INSTANTIATE_FIELD(int)
TARVO_INSTANTIATE_FIELD(unsigned int)
TARVO_INSTANTIATE_FIELD(float)
TARVO_INSTANTIATE_FIELD(std::string)
TARVO_INSTANTIATE_FIELD(vec2)
TARVO_INSTANTIATE_FIELD(vec3)
TARVO_INSTANTIATE_FIELD(color)
TARVO_INSTANTIATE_FIELD(quaternion)
#undef TARVO_INSTANTIATE_FIELD
template class cClassFlagFieldImpl<unsigned int>;
template class cClassFlagFieldImpl<unsigned short>;
template class cClassFlagFieldImpl<unsigned char>;
#define TARVO_INSTANTIATE_VECTOR_FIELD(E) template class cClassVectorFieldImpl<E>;
TARVO_INSTANTIATE_VECTOR_FIELD(int)
TARVO_INSTANTIATE_VECTOR_FIELD(unsigned int)
TARVO_INSTANTIATE_VECTOR_FIELD(float)
TARVO_INSTANTIATE_VECTOR_FIELD(std::string)
TARVO_INSTANTIATE_VECTOR_FIELD(vec2)
TARVO_INSTANTIATE_VECTOR_FIELD(color)
#undef TARVO_INSTANTIATE_VECTOR_FIELD
} // namespace Tarvo
