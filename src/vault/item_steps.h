// The work of a lookup or a store on an open service, done on the vault thread one step at a
// time, each started when the one before has answered; the last lands the call's answer.
//
// A reference may have items in several collections: the "default" alias may have named another
// collection when an earlier item was written, and earlier versions added items without removing
// those elsewhere. The current item is the most recently modified one; of several modified in the
// same second (the store keeps no finer time), the one in the collection writes go to.
//   lookup  reads the current item, unlocking it first when it is locked (a prompt); never an
//           older one. With no item and no collection to write to: Failure::no_keyring.
//   store   writes the item into the collection writes go to, replacing the one there, then
//           removes the reference's other items, so that a failed write never loses the only
//           copy. Items in locked collections stay (removing them would prompt); they are older
//           than the one written, so lookups pass over them. Failure::no_keyring when there is
//           no collection to write to.
// Writes go to the collection the "default" alias names, else to the "login" collection.
#pragma once

#include <libsecret/secret.h>

#include "vault/call.h"

namespace vault::detail {

// Starts the call's lookup or store on `service`, which the steps keep for as long as they run.
void start_item_steps(SecretService* service, const CallRef& call);

}  // namespace vault::detail
