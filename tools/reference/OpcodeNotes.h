// What each opcode does, for the reference (docs/reference.md): operand, stack
// effect and meaning, one entry per opcode of vm/Opcodes.h in the same order (the
// generator checks both the order and the names when it is compiled).
//
// X(Name, operand, stack, meaning). Stack effects list the values from deeper to the
// top before and after the arrow; "a" is an address, n the operand.
#pragma once

// The includer defines `X` with four parameters and expands the list once for whatever it needs.
// Commas in the texts are harmless because they sit inside string literals. Every line but the
// last must end in a backslash, and a `//` comment inside the list would swallow the entries after
// it. An empty stack text marks an opcode for which no effect is listed. Counts in the duplicating
// opcodes are extra copies: `DupTop` with n = 2 leaves three values, and `DupTopBlock` with n = 1
// turns b1 b2 2 into b1 b2 b1 b2. Jump offsets count from the function's base, not from the jump.
#define VELMARC_OPCODE_NOTES(X) \
  X(CInt, "i32", "→ int", "Push the operand as `vtInt`.") \
  X(CChar, "u32", "→ char", "Push the operand's low 16 bits as `vtChar`.") \
  X(CFloat, "8-byte float", "→ float", "Push the operand as `vtFloat`.") \
  X(CString, "u32 string index", "→ string", "Push a `vtString` holding a copy of string-pool entry n. No such entry: \"missing string resource\", runtime error. The copy's text cannot be allocated: \"Out of Memory !!!\", runtime error.") \
  X(ToInt, "none", "x → x", "Convert the top to `vtInt`.") \
  X(ToChar, "none", "x → x", "Convert the top to `vtChar`.") \
  X(ToFloat, "none", "x → x", "Convert the top to `vtFloat`.") \
  X(ToString, "none", "x → x", "Convert the top to `vtString`.") \
  X(Load, "none", "a → v", "Replace the address by the value stored at it. Load fails: runtime error.") \
  X(Save, "none", "a v → v′", "Store v at a and leave the stored value on top. Load or store fails: runtime error.") \
  X(Array, "none", "", "No handler: reaching it is a runtime error.") \
  X(IncA, "none", "a → v′", "Add 1 to the value at a and leave the new value.") \
  X(DecA, "none", "a → v′", "Subtract 1 from the value at a and leave the new value.") \
  X(IncB, "none", "a → v", "Add 1 to the value at a and leave the old value.") \
  X(DecB, "none", "a → v", "Subtract 1 from the value at a and leave the old value.") \
  X(Add, "none", "x y → r", "Sum, or string concatenation.") \
  X(Sub, "none", "x y → r", "Difference.") \
  X(Mult, "none", "x y → r", "Product.") \
  X(Div, "none", "x y → r", "Quotient.") \
  X(Mod, "none", "x y → r", "Remainder.") \
  X(Neg, "none", "x → r", "Negation.") \
  X(Not, "none", "x → int", "1 if x is false, else 0.") \
  X(And, "none", "x y → int", "1 if both are true.") \
  X(Or, "none", "x y → int", "1 if either is true.") \
  X(Eq, "none", "x y → int", "1 if x = y.") \
  X(NEq, "none", "x y → int", "1 if x ≠ y.") \
  X(LT, "none", "x y → int", "1 if x < y.") \
  X(LTE, "none", "x y → int", "1 if x ≤ y.") \
  X(GT, "none", "x y → int", "1 if x > y.") \
  X(GTE, "none", "x y → int", "1 if x ≥ y.") \
  X(Jmp, "i32 offset", "", "Jump to the current function's base + n.") \
  X(JmpZ, "i32 offset", "x →", "Pop; jump to base + n if x is false.") \
  X(JmpNZ, "i32 offset", "x →", "Pop; jump to base + n if x is true.") \
  X(Ret, "u32 argument count", "", "Return from a function.") \
  X(SetRet, "u32 count", "x1 … xn →", "Move the top n values into the return-value list.") \
  X(SetRet0, "none", "", "Make the return-value list a single `vtInt` 0.") \
  X(Pop, "none", "x →", "Discard the top.") \
  X(PopN, "u32 count", "x1 … xn →", "Discard n values.") \
  X(Link, "u32 argument count", "→ frame", "Open a function's frame.") \
  X(UnLink, "none", "frame →", "Close the frame.") \
  X(Halt, "none", "", "Set the stop flag.") \
  X(Swap, "none", "x y → y x", "Exchange the two top values.") \
  X(BAnd, "none", "x y → r", "Bitwise and.") \
  X(BOr, "none", "x y → r", "Bitwise or.") \
  X(BNot, "none", "x → r", "Bitwise complement.") \
  X(SL, "none", "x y → r", "Shift left.") \
  X(SR, "none", "x y → r", "Shift right.") \
  X(Xor, "none", "x y → r", "Bitwise exclusive or.") \
  X(WordPFP, "u32 slot offset", "→ int", "Push `STACK_ADDRESS_BASE` + frame pointer + n as `vtInt`: the address of a frame slot.") \
  X(RelativeCall, "4 bytes", "", "No handler: reaching it is a runtime error.") \
  X(RelativeStackCall, "none", "", "No handler: reaching it is a runtime error.") \
  X(DirectCall, "u32 instruction index", "→ ret", "Call the function at n.") \
  X(DirectStackCall, "none", "f → ret", "Call the function whose index is the popped value.") \
  X(DupTop, "u32 count", "x → x … x", "Pop x and push it n + 1 times.") \
  X(DupTopBlock, "u32 count", "b1 … bc c → (b1 … bc) × (n + 1)", "Pop a count c, pop the c values below it keeping their order, and push that block n + 1 times.") \
  X(LibraryCall, "packed", "args → result", "Call a builtin or native function.") \
  X(LoadN, "u32 count", "a → x1 … xn", "Pop a; push the values at a, a + 1, … a + n − 1. Any load fails: runtime error.") \
  X(SaveN, "u32 count", "a x1 … xn → x1′ … xn′", "Store n values at consecutive addresses.") \
  X(EqBlock, "u32 count", "x1 … xn y1 … yn → int", "1 if every xi equals yi.") \
  X(StackToGlobal, "none", "", "No handler: reaching it is a runtime error.") \
  X(StackInit, "u32 count", "x1 … xn d →", "Assign the n values into existing stack slots.") \
  X(StaticLibCall, "4 bytes", "", "No handler: reaching it is a runtime error.")
