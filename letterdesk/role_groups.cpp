// The role groups' codes and numbers. See role_groups.h.
#include "letterdesk/role_groups.h"

namespace letterdesk {

RoleGroupTexts& RoleGroups() {
    static RoleGroupTexts texts;
    return texts;
}

}  // namespace letterdesk
