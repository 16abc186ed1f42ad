#include "mcd/cd_controller.h"

#include "common/block_copy.h"
#include "mcd/cd_drive.h"
#include "mcd/disc.h"
#include "mcd/pcm.h"
#include "mcd/read_ahead.h"
#include "mcd/sub_cpu.h"
#include "mcd/word_ram.h"

namespace {

cdc_state& cdc = mcd.cdc;

// The bits of IFCTRL enable these. Those of IFSTAT are 0 while they happen.
enum : u32 {
    data_output = 0x02,
    transfer_busy = 0x08,
    decoder_interrupt = 0x20,
    transfer_end_interrupt = 0x40
};

// The bytes of the three four-byte registers. The header holds minute, second and frame in packed decimal,
// then the mode. Nothing reads the third byte of CTRL.
enum : u32 { HEAD0, HEAD1, HEAD2, HEAD3 };
enum : u32 { STAT0, STAT1, STAT2, STAT3 };
enum : u32 { CTRL0, CTRL1, CTRL2 };

enum : u8 { ctrl0_decode = 0x80, ctrl0_write = 0x04 };
enum : u8 { stat0_no_errors = 0x80, stat3_stale = 0x80 };

constexpr u32 ring_size = 0x8000;
constexpr u32 last_register = 15;
constexpr u32 sector_registers = 0x73F2; // a bit for each that describes the last sector

u8& transfer_mode() { return mcd.s68k_regs[mcd_reg_cdc_mode]; }
u8& register_address() { return mcd.s68k_regs[mcd_reg_cdc_address]; }
bool transferring() { return mcd.scd.cdd_flags & cdc_transfer_active; }

// Only a decoded sector or a loaded state writes the buffer. A program can reset the controller over and
// over, and the address stays at the register that does it, so the buffer is cleared only when it may hold
// something. This is the host's knowledge, and is no part of a state.
bool buffer_clear = false;

void clear_buffer() {
    cdc.Buffer.fill(0);
    buffer_clear = true;
}

void cdc_reset() {
    if (!buffer_clear) clear_buffer();
    cdc.COMIN = 0;
    cdc.IFSTAT = 0xFF;
    cdc.DBC = 0;
    cdc.DAC = 0;
    cdc.HEAD = {0, 0, 0, 1};
    cdc.PT = 0;
    cdc.WA = 2 * raw_sector_size;
    cdc.STAT = {stat0_no_errors, 0, 0, 0};
    cdc.SBOUT = 0;
    cdc.IFCTRL = 0;
    cdc.CTRL = {};
    cdc.read_mask = 0;
    clear_bits(mcd.scd.cdd_flags, cdc_transfer_active);
}

void start_transfer() {
    if (!(cdc.IFCTRL & data_output)) return;
    clear_bits(cdc.IFSTAT, transfer_busy);
    clear_bits(transfer_mode(), cdc_transfer_ended);
    mcd.scd.cdd_flags |= cdc_transfer_active;
}

void stop_transfer() {
    cdc.DBC = 0;
    cdc.IFSTAT |= transfer_busy;
    clear_bits(mcd.scd.cdd_flags, cdc_transfer_active);
}

void finish_transfer() {
    stop_transfer();
    replace_bits(transfer_mode(), cdc_data_ready | cdc_transfer_ended, cdc_transfer_ended);
    if (!(cdc.IFCTRL & transfer_end_interrupt)) return;
    clear_bits(cdc.IFSTAT, transfer_end_interrupt);
    s68k_request(s68k_irq_controller);
}

// Reading the last register acknowledges the sector. Once all of its registers have been read, it is stale.
u8 read_last_status() {
    const u8 status = cdc.STAT[STAT3];
    cdc.IFSTAT |= decoder_interrupt;
    const bool all_read = (cdc.read_mask & sector_registers) == sector_registers;
    if (all_read && (cdc.CTRL[CTRL0] & ctrl0_decode) && (cdc.IFCTRL & decoder_interrupt))
        cdc.STAT[STAT3] = stat3_stale;
    return status;
}

// A transfer that reaches the end of its memory is cut there.
template <u32 Bytes>
void copy_to(WordView<Bytes> memory, u32 address, const u8* source, u32 words) {
    u16* to = &memory.word(address);
    block_copy16_swap(to, source, std::min<u32>(words, memory.end() - to));
}

void cdc_dma_step(u32 destination) {
    constexpr s32 bytes_per_line = 512;
    const bool last = cdc.DBC <= bytes_per_line;
    const u32 words = last ? (cdc.DBC + 1) / 2 : bytes_per_line / 2;
    const u8* source = &cdc.Buffer[cdc.DAC];
    const u32 address = mcd_reg_word(mcd_reg_cdc_dma);
    const u32 unit = destination == cdc_to_pcm_ram ? 4 : 8; // of that address, in bytes

    if (destination == cdc_to_pcm_ram) {
        const u32 offset = pcm_window() + bits(address, 9, 0) * unit;
        block_copy16(&mcd.pcm_ram[offset], source, std::min(words, (mcd.pcm_ram.size() - offset) / 2));
    } else if (destination == cdc_to_prg_ram) {
        copy_to(by_address(mcd.prg_ram), address * unit, source, words);
    } else if (in_1M_mode()) {
        copy_to(sub_bank(), address * unit, source, words);
    } else {
        copy_to(word_ram2M(), address * unit, source, words);
    }

    s68k_regs_store_swapped(mcd_reg_cdc_dma, address + 2 * words / unit);
    cdc.DAC = low_word(cdc.DAC + 2 * words);
    cdc.DBC -= bytes_per_line;
    if (last) finish_transfer();
}

void advance_ring() {
    mcd.scd.current_lba = std::min(mcd.scd.current_lba + 1, last_lba);
    cdc.WA = (cdc.WA + raw_sector_size) % ring_size;
    cdc.PT = (cdc.PT + raw_sector_size) % ring_size;
}

void store_sector() {
    const s32 lba = std::max(std::min(mcd.scd.current_lba, disc_toc[0].length - 1), 0);
    advance_ring();
    buffer_clear = false;
    u8* data = std::copy(cdc.HEAD.begin(), cdc.HEAD.end(), &cdc.Buffer[cdc.PT]);
    cdbuf_read(data, lba);
}

void announce_sector() {
    cdc.STAT[STAT0] = stat0_no_errors;
    cdc.STAT[STAT2] = cdc.CTRL[CTRL1] & (bit(cdc.CTRL[CTRL0], 4) ? 0x08 : 0x0C);
    cdc.STAT[STAT3] = bit(cdc.CTRL[CTRL0], 1) ? 0x20 : 0;
    if (!(cdc.IFCTRL & decoder_interrupt)) return;
    s68k_request(s68k_irq_controller);
    clear_bits(cdc.IFSTAT, decoder_interrupt);
    cdc.read_mask = 0;
}

u8 packed_decimal(u8 value) { return value > 99 ? 0x99 : value / 10 << 4 | value % 10; }

} // namespace

// A reset of the machine clears the buffer whatever the flag says.
void mcd_cd_reset() {
    cdd_reset();
    clear_buffer();
    cdc_reset();
    s68k_regs_store_swapped(mcd_reg_cdc_dma, 0);
    s68k_regs_store_swapped(mcd_reg_stopwatch, 0);
}

u8 cdc_read_register() {
    const u32 number = register_address() % 16;
    if (number == last_register) return read_last_status();

    const std::array<u8, last_register> registers = {
        low_byte(cdc.COMIN), low_byte(cdc.IFSTAT), low_byte(cdc.DBC), high_byte(cdc.DBC), cdc.HEAD[HEAD0],
        cdc.HEAD[HEAD1],     cdc.HEAD[HEAD2],      cdc.HEAD[HEAD3],   low_byte(cdc.PT),   high_byte(cdc.PT),
        low_byte(cdc.WA),    high_byte(cdc.WA),    cdc.STAT[STAT0],   cdc.STAT[STAT1],    cdc.STAT[STAT2]};
    cdc.read_mask |= (1U << number) & sector_registers;
    register_address() = number + 1;
    return registers[number];
}

void cdc_write_register(u8 value) {
    const u32 number = register_address() % 16;
    switch (number) {
    case 0: cdc.SBOUT = value; break;
    case 1:
        cdc.IFCTRL = value;
        if (!(value & data_output)) stop_transfer();
        break;
    case 2: set_low_byte(cdc.DBC, value); break;
    case 3: set_high_byte(cdc.DBC, value); break;
    case 4: set_low_byte(cdc.DAC, value); break;
    case 5: set_high_byte(cdc.DAC, value); break;
    case 8: set_low_byte(cdc.WA, value); break;
    case 9: set_high_byte(cdc.WA, value); break;
    case 10: cdc.CTRL[CTRL0] = value; break;
    case 11: cdc.CTRL[CTRL1] = value; break;
    case 12: set_low_byte(cdc.PT, value); break;
    case 13: set_high_byte(cdc.PT, value); break;
    // After these the address stays.
    case 6: return start_transfer();
    case 7: cdc.IFSTAT |= transfer_end_interrupt; return;
    case 14: cdc.CTRL[CTRL2] = value; return;
    default: return cdc_reset();
    }
    register_address() = number + 1;
}

u16 Read_CDC_Host(u8 reader) {
    if (!transferring() || (transfer_mode() & cdc_destination) != reader) return 0;
    if ((cdc.DBC -= 2) <= 0) finish_transfer();
    const u16 word = make_word(cdc.Buffer[cdc.DAC], cdc.Buffer[cdc.DAC + 1]);
    cdc.DAC = low_word(cdc.DAC + 2);
    return word;
}

void mcd_cdc_line_poll() {
    if (!transferring()) return;
    switch (const u32 destination = transfer_mode() & cdc_destination) {
    case cdc_to_main:
    case cdc_to_sub: transfer_mode() |= cdc_data_ready; break;
    case cdc_to_pcm_ram:
    case cdc_to_prg_ram:
    case cdc_to_word_ram: cdc_dma_step(destination); break;
    default: break;
    }
}

int cdimg_read_sector() {
    const bool data = mcd.s68k_regs[mcd_reg_drive_flags] & drive_on_data_track;
    if (data && !disc_toc[0].file) return -1;
    cdc_update_header();
    const bool decoding = cdc.CTRL[CTRL0] & ctrl0_decode;
    if (!data) advance_ring();
    if (data && decoding && (cdc.CTRL[CTRL0] & ctrl0_write)) store_sector();
    if (decoding) announce_sector();
    return 0;
}

void cdc_update_header() {
    const disc_time time = cdd_lba_to_msf(mcd.scd.current_lba);
    cdc.HEAD = {packed_decimal(time.minute), packed_decimal(time.second), packed_decimal(time.frame), 1};
    if (bit(cdc.CTRL[CTRL1], 0)) cdc.HEAD = {}; // the sub-header is asked for, and mode 1 has none
}

void cdc_after_load() {
    buffer_clear = false;
    cdc.DBC = low_word(cdc.DBC);
    for (u32* address : {&cdc.DAC, &cdc.PT, &cdc.WA}) *address = low_word(*address);
}
