// Each processor alone, on a flat memory that notes every write.
#include "common/bits.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "tests/vectors/vectors.h"

#include <charconv>
#include <utility>

namespace {

// The state after the instruction, built up while it runs. The memory and port callbacks carry no
// context of their own, so they reach it as a global, and only one case can run at a time.
State outcome;

u32 address_of(const std::string& key) { return std::stoul(key.substr(1), nullptr, 16); }

// Calls `visit(address, value)` for each memory cell of the state.
void for_each_cell(auto& state, const auto& visit) {
    for (auto& [key, value] : state) {
        if (key.starts_with('@')) visit(address_of(key), value);
    }
}

// Indexed by address / 2: 0x800000 words cover a 24-bit address space.
Memory<u16, 0x800000> m68k_memory;

u32 read16(u32 address) { return m68k_memory[address / 2]; }
u32 read8(u32 address) { return byte_of_word(read16(address), address); }
u32 read32(u32 address) { return make_long(read16(address), read16(address + 2)); }

void write16(u32 address, u32 value) {
    // The key is cut to the address mask and made even, so that a word has one key however it was
    // addressed. The cases' keys must have the same form to match.
    m68k_memory[address / 2] = outcome["@" + hex(address & m68k_address_mask & ~1U)] = value;
}

void write8(u32 address, u32 value) {
    // Memory is recorded in whole words, so a byte write keeps the other half: 60 written to the
    // even address 3260e0, which holds f048, records 6048.
    const u32 word = read16(address);
    write16(address, address & 1 ? make_word(high_byte(word), value) : make_word(value, word));
}

void write32(u32 address, u32 value) {
    write16(address, high_word(value));
    write16(address + 2, low_word(value));
}

// Goes by the current sr, which must therefore be set first: it decides which stack pointer is A7
// and which is the inactive one. The index runs over d0 to d7 and a0 to a6, so 9 is a1.
void for_each_m68k_register(m68k_context& cpu, const auto& visit) {
    const bool supervisor = cpu.sr & m68k_sr_supervisor;
    for (u32 i = 0; i < 15; ++i) visit(std::string{"da"[i / 8], "01234567"[i % 8]}, cpu.regs[i]);
    visit(supervisor ? "ssp" : "usp", cpu.areg(7));
    visit(supervisor ? "usp" : "ssp", cpu.inactive_sp);
    visit("pc", cpu.pc);
}

z80_ram z80_low_memory;
Memory<u8, 0x10000> z80_high_memory;

u8& z80_cell(u32 address) { return address < 0x4000 ? z80_low_memory[address] : z80_high_memory[address]; }

const std::pair<const char*, z80_reg> z80_register_names[] = {
    {"af", z80_reg_af},   {"bc", z80_reg_bc},   {"de", z80_reg_de},     {"hl", z80_reg_hl},
    {"af2", z80_reg_af2}, {"bc2", z80_reg_bc2}, {"de2", z80_reg_de2},   {"hl2", z80_reg_hl2},
    {"ix", z80_reg_ix},   {"iy", z80_reg_iy},   {"sp", z80_reg_sp},     {"pc", z80_reg_pc},
    {"i", z80_reg_i},     {"im", z80_reg_im},   {"iff1", z80_reg_iff1}, {"iff2", z80_reg_iff2},
};

// Cases write the two flip-flops as 0 or 1, while the core holds z80_iff_on for a set one. Values
// are multiplied by this on the way in and divided on the way out.
u32 z80_scale(z80_reg number) { return number == z80_reg_iff1 || number == z80_reg_iff2 ? z80_iff_on : 1; }

z80_context make_z80() {
    z80_context cpu;
    z80_init(cpu, z80_low_memory);
    z80_map_pages(cpu, 0x0000, 0xFFFF, z80_high_memory.data());
    // This range lies within the one above, so it has to be mapped second.
    z80_map_pages(cpu, 0x0000, 0x1FFF, z80_low_memory.data());
    z80_set_read_cb(cpu, [](u16 address) { return z80_cell(address); });
    z80_set_write_cb(cpu,
                     [](u16 address, u8 value) { z80_cell(address) = outcome["@" + hex(address)] = value; });
    // Reading a port that the case does not name gives 0 and also adds its key, so the case then
    // fails to match.
    z80_set_in_cb(cpu, [](u16 port) { return low_byte(outcome["in:" + hex(port)]); });
    z80_set_out_cb(cpu, [](u16 port, u8 value) { outcome["out:" + hex(port)] = value; });
    return cpu;
}

} // namespace

std::string hex(u32 value) {
    // Eight digits hold the largest u32. to_chars writes no terminator, hence the string is made
    // from two pointers.
    std::array<char, 8> digits{};
    return {digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr};
}

State run_m68k(const State& before) {
    m68k_context& cpu = m68k_main_cpu;
    m68k_power_on(cpu, nullptr);
    m68k_connect(cpu, {read8, read16, read32, write8, write16, write32});
    m68k_map_banks(cpu, 0, m68k_bank_count, m68k_memory.data());

    cpu.sr = before.at("sr");
    // Comes after sr, which settles the names of the stack pointers.
    for_each_m68k_register(cpu, [&](const std::string& name, u32& reg) { reg = before.at(name); });
    for_each_cell(before, [](u32 address, u32 value) { m68k_memory[address / 2] = value; });

    // Has to precede the run, whose writes land in this copy.
    outcome = before;
    outcome["cycles"] = m68k_run(1, RunMode::single);
    outcome["sr"] = cpu.sr;
    for_each_m68k_register(cpu, [](const std::string& name, u32 reg) { outcome[name] = reg; });
    // The outcome names both the cells loaded and those written, so clearing them leaves blank
    // memory for the next case without a sweep of all of it.
    for_each_cell(outcome, [](u32 address, u32) { m68k_memory[address / 2] = 0; });
    return outcome;
}

State run_z80(const State& before) {
    z80_context cpu = make_z80();
    for (const auto& [name, number] : z80_register_names)
        z80_set_reg(cpu, number, before.at(name) * z80_scale(number));
    for_each_cell(before, [](u32 address, u32 value) { z80_cell(address) = value; });

    outcome = before;
    outcome["cycles"] = z80_run(cpu, 1);
    for (const auto& [name, number] : z80_register_names)
        outcome[name] = z80_get_reg(cpu, number) / z80_scale(number);
    // Takes each cell's final value from memory rather than from the callback, and blanks it for
    // the next case in the same step.
    for_each_cell(outcome, [](u32 address, u32& value) { value = std::exchange(z80_cell(address), 0); });

    // The core writes its RAM without a callback, so a stray write shows only as a byte left over.
    static constexpr z80_ram blank{};
    // Ends as soon as the RAM is blank, which is at once when nothing strayed. Each byte left over
    // becomes a key that the case does not have, and so a mismatch.
    for (u32 address = 0; z80_low_memory.cells != blank.cells; ++address) {
        if (z80_cell(address) != 0) outcome["@" + hex(address)] = std::exchange(z80_cell(address), 0);
    }
    return outcome;
}
